/* The layout of a GIF file as both readers walk it. */
#ifndef PICDECODE_GIF_LAYOUT_H
#define PICDECODE_GIF_LAYOUT_H

#define PICDECODE_EXPORT __attribute__((visibility("default")))

/* File layout:
 *   0  "GIF87a" | "GIF89a"
 *   6  screen: width u16, height u16, flags (7: global table, 0-2: size n), background, aspect
 *  13  global table, 3 * 2^(n+1) bytes, when flagged
 *      blocks: ',' image | '!' extension | ';' trailer; anything else is passed over
 * Image block after its ',':
 *   0  left u16, top u16, width u16, height u16, flags (7: local table, 6: interlaced, 0-2: n)
 *   9  local table when flagged, then the minimum code size and the data sub-blocks */
enum {
  kHeaderSize = 6,
  kScreenSize = 7,
  kGlobalTableOffset = 13,
  kDescriptorSize = 9,
  kTableFlag = 0x80,
  kInterlaceFlag = 0x40,
  kTableSizeMask = 0x07,
  kImageIntroducer = 0x2C,
  kExtensionIntroducer = 0x21,
  kTrailer = 0x3B
};

#endif
