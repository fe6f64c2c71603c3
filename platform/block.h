/* Zero-filled memory blocks with a handle, standing in for movable global memory.
 * Plain C so that the GIF library can share blocks with the program without linking it. */
#ifndef LUMORA_PLATFORM_BLOCK_H
#define LUMORA_PLATFORM_BLOCK_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LmBlock* LmHandle;

/* A zero-filled block of `size` bytes, or NULL when it cannot be had (or exceeds the limit). */
LmHandle lm_block_alloc(size_t size);
/* Frees a block; NULL is ignored. */
void lm_block_free(LmHandle block);
/* The size asked for at allocation; 0 for NULL. */
size_t lm_block_size(LmHandle block);
/* The block's bytes. The lock count is kept for symmetry only: blocks never move. */
void* lm_block_lock(LmHandle block);
void lm_block_unlock(LmHandle block);

/* What the blocks allocated on a thread count against while the gate is set there: acquire is
 * called before such a block is allocated (it may wait), release when the block is freed, on
 * whichever thread frees it (and when its allocation failed). The gate must outlive its
 * blocks. */
typedef struct LmBlockGate {
  void (*acquire)(void* context, size_t size);
  void (*release)(void* context, size_t size);
  void* context;
} LmBlockGate;

/* Bytes of all blocks allocated so far in the process, freed or not: lets tests see whether a
 * read allocated its picture. */
size_t lm_block_bytes_allocated(void);

/* Sets the calling thread's gate (NULL: none); returns the previous one. */
const LmBlockGate* lm_block_set_thread_gate(const LmBlockGate* gate);

/* Largest block that may be allocated (default 2 GiB). Lets tests provoke an allocation
 * failure; returns the previous limit. */
size_t lm_block_set_limit(size_t max_bytes);

/* The blocks allocated and not yet freed, on every thread: lets tests see that an owner frees
 * what it replaces, once. */
size_t lm_block_live_count(void);

#ifdef __cplusplus
}
#endif

#endif
