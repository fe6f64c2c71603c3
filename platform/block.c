#define _GNU_SOURCE
#include "platform/block.h"

#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>

struct LmBlock {
  size_t size;
  size_t mapped; /* bytes mapped with mmap, 0 for the heap */
  int locks;
  /* Keeps the data aligned for any pixel type. */
  max_align_t data[];
};

/* Large images come straight from the kernel, already zero, on huge pages where it can: the
 * page faults of a fresh 36 MB picture otherwise cost as much as reading its file. */
#define LM_MAP_THRESHOLD ((size_t)4 << 20)

static _Atomic size_t block_limit = (size_t)2 << 30;

static struct LmBlock* map_block(size_t total) {
  void* p = mmap(NULL, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return NULL;
#ifdef MADV_HUGEPAGE
  madvise(p, total, MADV_HUGEPAGE);
#endif
  struct LmBlock* b = p;
  b->mapped = total;
  return b;
}

LmHandle lm_block_alloc(size_t size) {
  if (size > atomic_load(&block_limit) || size > SIZE_MAX / 2 - sizeof(struct LmBlock)) return NULL;
  const size_t total = sizeof(struct LmBlock) + size;
  struct LmBlock* b = total >= LM_MAP_THRESHOLD ? map_block(total) : calloc(1, total);
  if (!b) return NULL;
  b->size = size;
  return b;
}

void lm_block_free(LmHandle block) {
  if (!block) return;
  if (block->mapped)
    munmap(block, block->mapped);
  else
    free(block);
}

size_t lm_block_size(LmHandle block) {
  return block ? block->size : 0;
}

void* lm_block_lock(LmHandle block) {
  if (!block) return NULL;
  block->locks++;
  return block->data;
}

void lm_block_unlock(LmHandle block) {
  if (block && block->locks > 0) block->locks--;
}

size_t lm_block_set_limit(size_t max_bytes) {
  return atomic_exchange(&block_limit, max_bytes);
}
