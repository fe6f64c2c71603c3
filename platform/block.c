#include "platform/block.h"

#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>

struct LmBlock {
  size_t size;
  int locks;
  /* Keeps the data aligned for any pixel type. */
  max_align_t data[];
};

static _Atomic size_t block_limit = (size_t)2 << 30;

LmHandle lm_block_alloc(size_t size) {
  if (size > atomic_load(&block_limit) || size > SIZE_MAX - sizeof(struct LmBlock)) return NULL;
  struct LmBlock* b = calloc(1, sizeof(struct LmBlock) + size);
  if (!b) return NULL;
  b->size = size;
  return b;
}

void lm_block_free(LmHandle block) { free(block); }

size_t lm_block_size(LmHandle block) { return block ? block->size : 0; }

void* lm_block_lock(LmHandle block) {
  if (!block) return NULL;
  block->locks++;
  return block->data;
}

void lm_block_unlock(LmHandle block) {
  if (block && block->locks > 0) block->locks--;
}

size_t lm_block_set_limit(size_t max_bytes) { return atomic_exchange(&block_limit, max_bytes); }
