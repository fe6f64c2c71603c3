/* libpicdecode: decodes a GIF file into an 8-bit packed DIB block, and plays an animated GIF
 * frame by frame onto the caller's screen buffer. Plain C interface. */
#ifndef LUMORA_PICDECODE_H
#define LUMORA_PICDECODE_H

#include <stddef.h>
#include <stdint.h>

#include "platform/block.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The last image's data ended before its last pixel: the slot holds what was decoded, the
 * rest of the picture zero. No box says so. */
#define PICDECODE_DATA_ENDS_EARLY 3

/* slot: the caller's block handle (may hold an old block, replaced once the new one exists).
 * quiet 1 suppresses the boxes of codes 100, 201, 202. Returns 1 (an image decoded, or a
 * GIF87a without images), 2 (GIF89a without images), PICDECODE_DATA_ENDS_EARLY, or 100, 101,
 * 201, 202; 0 when quiet (101 and 202 are returned in both modes). An image claiming more
 * pixels than the rest of the file could fill gets 101 before anything is allocated. */
int LoadGIFFile(const char* path, LmHandle* slot, int quiet);
typedef int (*LoadGIFFileFn)(const char* path, LmHandle* slot, int quiet);

/* ---- Frames ----
 * An animation is opened once; each frame is then composed on the logical screen, held in a
 * buffer of the caller's (width x height pixels of 0xAARRGGBB, rows from the top, alpha 0 or
 * 255, transparent pixels all zero). Between two decodes the caller leaves the buffer as the
 * library left it: the next frame only redraws what changes. No function shows a box. */

/* The frame interface a library offers; a caller checks it before binding the rest. */
#define GIF_FRAME_INTERFACE_VERSION 1
int GIFFrameInterfaceVersion(void);

typedef struct GIFAnimation GIFAnimation;

/* loops: -1 without a loop block (the frames play once), 0 forever, n: n repeats after the
 * first play. ends_early: the file ends before its trailer; the frames read so far play. */
typedef struct GIFAnimationInfo {
  uint32_t width, height; /* the logical screen */
  uint32_t frame_count;
  int32_t loops;
  int32_t ends_early;
} GIFAnimationInfo;

enum { kGIFDisposeKeep = 1, kGIFDisposeClear = 2, kGIFDisposeRestore = 3 };

/* A rectangle on the screen, clipped to it (empty: width or height 0). */
typedef struct GIFRect {
  uint32_t left, top, width, height;
} GIFRect;

typedef struct GIFFrameInfo {
  uint32_t delay_cs; /* hundredths of a second, as the file says */
  int32_t disposal;  /* what follows the frame: 0 or 1 keep, 2 clear its area, 3 restore */
  GIFRect area;      /* the frame's own area on the screen */
  GIFRect changed;   /* after a decode: what differs from the buffer before it */
} GIFFrameInfo;

/* Opens `path`. Returns 1 with *out set; 202 with *out set when the file ends early; on
 * failure 100 (cannot open), 101 (no memory, or a screen over the pixel limit) or 201 (not a
 * GIF), with *out NULL. A file without images has one empty frame unless its screen is. */
int OpenGIFAnimation(const char* path, GIFAnimation** out);
void CloseGIFAnimation(GIFAnimation* animation);
void GetGIFAnimationInfo(const GIFAnimation* animation, GIFAnimationInfo* info);
/* The delay, disposal and area of frame `index` without decoding it; 0 past the last frame. */
int GetGIFFrameInfo(const GIFAnimation* animation, uint32_t index, GIFFrameInfo* info);
/* Composes frame `index` into `screen` (`stride` bytes a row, at least 4 x width). The frame
 * after the one decoded last costs only its area; frame 0 clears the screen first; any other
 * index is composed again from frame 0. Returns 1, 202 when the frame's data ends early (what
 * was read is drawn), 101 when memory runs out, 0 for a bad index or buffer. */
int DecodeGIFFrame(GIFAnimation* animation, uint32_t index, uint32_t* screen, size_t stride,
                   GIFFrameInfo* info);

typedef int (*GIFFrameInterfaceVersionFn)(void);
typedef int (*OpenGIFAnimationFn)(const char*, GIFAnimation**);
typedef void (*CloseGIFAnimationFn)(GIFAnimation*);
typedef void (*GetGIFAnimationInfoFn)(const GIFAnimation*, GIFAnimationInfo*);
typedef int (*GetGIFFrameInfoFn)(const GIFAnimation*, uint32_t, GIFFrameInfo*);
typedef int (*DecodeGIFFrameFn)(GIFAnimation*, uint32_t, uint32_t*, size_t, GIFFrameInfo*);

#ifdef __cplusplus
}
#endif

#endif
