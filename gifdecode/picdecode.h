/* libpicdecode: decodes a GIF file into an 8-bit packed DIB block. Plain C interface. */
#ifndef LUMORA_PICDECODE_H
#define LUMORA_PICDECODE_H

#include "platform/block.h"

#ifdef __cplusplus
extern "C" {
#endif

/* slot: the caller's block handle (may hold an old block, replaced once the new one exists).
 * quiet 1 suppresses the boxes of codes 100, 201, 202. Returns 1 (an image decoded, or a
 * GIF87a without images), 2 (GIF89a without images), or 100, 101, 201, 202; 0 when quiet
 * (101 and 202 are returned in both modes). */
int LoadGIFFile(const char* path, LmHandle* slot, int quiet);
typedef int (*LoadGIFFileFn)(const char* path, LmHandle* slot, int quiet);

#ifdef __cplusplus
}
#endif

#endif
