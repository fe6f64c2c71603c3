/* LoadGIFFile: walks the blocks of a GIF file and decodes every image into the caller's slot,
 * so that the last image of the file is the one handed back. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "gifdecode/gif_dib.h"
#include "gifdecode/gif_input.h"
#include "gifdecode/gif_layout.h"
#include "gifdecode/gif_lzw.h"
#include "gifdecode/gif_messages.h"
#include "gifdecode/gif_rows.h"
#include "gifdecode/picdecode.h"
#include "platform/pixel_limit.h"

enum {
  kMaxCodeSize = kGifMaxMinCodeSize, /* as wide as the 12-bit codes allow, as other decoders take */
  kTrustedPixels = 1 << 20           /* a block of this size costs less than doubting it */
};

typedef struct GifLoad {
  GifInput in;
  LmHandle* slot;
  const char* path;
  int silent;
  int global_entries; /* 0 without a global table */
  int images;
  int incomplete; /* the last image's data ended before its last pixel */
  GifLzwTables tables;
} GifLoad;

static int table_entries(uint8_t flags) {
  return (flags & kTableFlag) ? 2 << (flags & kTableSizeMask) : 0;
}

static void store_table(uint8_t* quads, const uint8_t* rgb, int entries) {
  for (int i = 0; i < entries; i++, quads += 4, rgb += 3) {
    quads[0] = rgb[2];
    quads[1] = rgb[1];
    quads[2] = rgb[0];
    quads[3] = 0;
  }
}

/* The local table from the current position, or the global one from offset 13. */
static int read_table(GifLoad* load, uint8_t flags, uint8_t* quads) {
  uint8_t rgb[3 * 256];
  int entries = table_entries(flags);
  if (entries) {
    if (!gif_input_read(&load->in, rgb, (size_t)entries * 3)) return 0;
  } else if ((entries = load->global_entries) != 0) {
    const size_t bytes = (size_t)entries * 3;
    if (load->in.size < kGlobalTableOffset + bytes) return 0;
    memcpy(rgb, load->in.data + kGlobalTableOffset, bytes);
  }
  store_table(quads, rgb, entries);
  return 1;
}

/* A zero-filled 8-bit block with its header, locked once; it replaces the slot's block. */
static uint8_t* new_block(GifLoad* load, uint32_t width, uint32_t height, uint32_t* stride) {
  *stride = gif_dib_stride(width);
  if (!lm_pixels_allowed(width, height)) return NULL;
  const size_t room = SIZE_MAX - kGifDibHeaderSize - kGifDibTableSize;
  if (height && *stride > room / height) return NULL; /* only where size_t is 32 bits */
  const size_t image = (size_t)*stride * height;
  LmHandle block = lm_block_alloc(kGifDibHeaderSize + kGifDibTableSize + image);
  if (!block) return NULL;
  uint8_t* start = lm_block_lock(block);
  const GifDibHeader header = {
      kGifDibHeaderSize, (int32_t)width, (int32_t)height, 1, 8, 0, (uint32_t)image, 0, 0, 0, 0};
  memcpy(start, &header, sizeof header);
  if (*load->slot) {
    lm_block_unlock(*load->slot);
    lm_block_free(*load->slot);
  }
  *load->slot = block;
  return start;
}

/* Whether the data left could fill width x height pixels: one code yields at most as many
 * pixels as the table has entries, and takes at least min_size + 1 bits. A tiny file whose
 * image claims a huge picture is refused before its block costs memory; a small picture is
 * let through, so that a file cut short is the read error it always was. */
static int data_can_fill(const GifInput* in, uint8_t flags, uint32_t width, uint32_t height) {
  if ((uint64_t)width * height <= kTrustedPixels) return 1;
  const size_t table = (size_t)table_entries(flags) * 3;
  const size_t left = gif_input_left(in);
  if (left <= table) return 0;
  const int min_size = in->data[in->pos + table];
  const uint64_t code_bits = min_size <= kMaxCodeSize ? (uint64_t)min_size + 1 : 1;
  const uint64_t codes = (uint64_t)(left - table - 1) * 8 / code_bits;
  return (uint64_t)width * height <= codes * (kGifMaxCodes + 1);
}

/* Whether the rows were filled to the last pixel: a row filled to its end counts once the
 * cursor would move on from it. */
static int rows_complete(const GifRows* rows) {
  GifRows after = *rows;
  if (after.row && after.col >= after.width) gif_rows_next(&after);
  return !after.row || after.rewriting;
}

/* Decodes one image from right after its introducer. Returns 0, or an error code that ends
 * the load. */
static int decode_image(GifLoad* load) {
  uint8_t desc[kDescriptorSize];
  if (!gif_input_read(&load->in, desc, sizeof desc)) return kGifReadError;
  const uint32_t width = gif_le16(desc + 4), height = gif_le16(desc + 6);
  if (!data_can_fill(&load->in, desc[8], width, height)) return kGifNoMemory;
  uint32_t stride;
  uint8_t* start = new_block(load, width, height, &stride);
  if (!start) return kGifNoMemory;
  load->images++;
  load->incomplete = width > 0 && height > 0;
  uint8_t* const quads = start + kGifDibHeaderSize;
  if (!read_table(load, desc[8], quads)) return 0;

  const int min_size = gif_input_byte(&load->in);
  if (min_size < 0) return 0;
  if (min_size > kMaxCodeSize) {
    gif_report_bad_code_size(min_size);
    gif_input_skip_sub_blocks(&load->in);
    load->incomplete = 0; /* black by design, not cut short */
    return 0;
  }
  GifRows rows;
  gif_rows_init(&rows, quads + kGifDibTableSize, stride, width, height,
                (desc[8] & kInterlaceFlag) != 0);
  gif_lzw_decode(&load->in, (unsigned)min_size, &rows, &load->tables);
  load->incomplete = !rows_complete(&rows);
  return 0;
}

static void skip_extension(GifInput* in) {
  if (gif_input_byte(in) >= 0) gif_input_skip_sub_blocks(in);
}

/* Reads blocks up to the trailer. Returns the load's result before reporting. */
static int read_blocks(GifLoad* load, int version89) {
  for (;;) {
    const int introducer = gif_input_byte(&load->in);
    if (introducer < 0) return kGifReadError;
    if (introducer == kTrailer) break;
    if (introducer == kExtensionIntroducer) {
      skip_extension(&load->in);
    } else if (introducer == kImageIntroducer) {
      const int error = decode_image(load);
      if (error) return error;
    }
  }
  if (load->images == 0) return version89 ? 2 : 1;
  return load->incomplete ? PICDECODE_DATA_ENDS_EARLY : 1;
}

/* Past a valid signature, a file cut anywhere (the screen, a table, a descriptor, the data)
 * is a read error, never "not a GIF". */
static int load_file(GifLoad* load) {
  uint8_t head[kHeaderSize + kScreenSize];
  const int whole = gif_input_read(&load->in, head, sizeof head);
  const size_t got = load->in.pos < kHeaderSize ? load->in.pos : kHeaderSize;
  const int version87 = got == kHeaderSize && memcmp(head, "GIF87a", kHeaderSize) == 0;
  const int version89 = got == kHeaderSize && memcmp(head, "GIF89a", kHeaderSize) == 0;
  if (!version87 && !version89) return kGifNotGif;
  if (!whole) return kGifReadError;
  load->global_entries = table_entries(head[10]);
  load->in.pos = kGlobalTableOffset + (size_t)load->global_entries * 3;
  return read_blocks(load, version89);
}

PICDECODE_EXPORT int LoadGIFFile(const char* path, LmHandle* slot, int quiet) {
  GifLoad* load = calloc(1, sizeof *load);
  if (!load) return gif_report(kGifNoMemory, path, 0);
  LmHandle own = NULL;
  load->slot = slot ? slot : &own;
  load->path = path;
  load->silent = quiet == 1;

  int result;
  switch (gif_input_open(&load->in, path)) {
    case kGifOpened:
      result = load_file(load);
      gif_input_close(&load->in);
      break;
    case kGifOpenNoMemory:
      result = kGifNoMemory;
      break;
    default:
      result = kGifCantOpen;
      break;
  }
  const int silent = load->silent;
  free(load);
  lm_block_free(own);
  return result >= 100 ? gif_report((enum GifError)result, path, silent) : result;
}
