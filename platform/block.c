#define _GNU_SOURCE
#include "platform/block.h"

#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

struct LmBlock {
  size_t size;
  const LmBlockGate* gate; /* the gate it counts against, or NULL */
  size_t mapped;           /* bytes mapped with mmap, 0 for the heap */
  _Atomic int locks;       /* views on other threads lock and unlock too */
  /* Keeps the data aligned for any pixel type. */
  max_align_t data[];
};

/* Large images come straight from the kernel, already zero, on huge pages where it can: the
 * page faults of a fresh 36 MB picture otherwise cost as much as reading its file. */
#define LM_MAP_THRESHOLD ((size_t)4 << 20)

/* From this size on the pages are faulted in by several threads at once before the block is
 * handed out. On a virtual machine a fresh page costs its host a fault too, and one thread gets
 * through a 72 MB picture's pages in about 110 ms where four take about 35; the reader that
 * fills the block then writes to memory that is already there. */
#define LM_TOUCH_THRESHOLD ((size_t)16 << 20)
#define LM_TOUCH_THREADS 4
#define LM_PAGE ((size_t)4096)

static _Atomic size_t block_limit = (size_t)2 << 30;
static _Thread_local const LmBlockGate* thread_gate = NULL;
static _Atomic size_t bytes_allocated = 0;
static _Atomic size_t live_blocks;

struct span {
  unsigned char* start;
  size_t size;
};

static void* touch_span(void* arg) {
  const struct span* s = arg;
  /* A zero stored over a zero: the page is faulted in, the block stays zero-filled. */
  for (size_t i = 0; i < s->size; i += LM_PAGE) ((volatile unsigned char*)s->start)[i] = 0;
  return NULL;
}

/* The caller's thread takes the first span; a thread that cannot be had leaves its span to
 * the caller, and any page not touched here is faulted in on first use as usual. */
static void touch_pages(unsigned char* start, size_t size) {
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  int n = cpus < LM_TOUCH_THREADS ? (int)(cpus > 1 ? cpus : 1) : LM_TOUCH_THREADS;
  const size_t span_size = (size / (size_t)n + LM_PAGE - 1) / LM_PAGE * LM_PAGE;
  struct span spans[LM_TOUCH_THREADS];
  pthread_t threads[LM_TOUCH_THREADS];
  int started[LM_TOUCH_THREADS] = {0};
  for (int i = 0; i < n; ++i) {
    const size_t offset = (size_t)i * span_size;
    spans[i].start = start + offset;
    spans[i].size = offset >= size ? 0 : (size - offset < span_size ? size - offset : span_size);
    if (i > 0 && spans[i].size > 0)
      started[i] = pthread_create(&threads[i], NULL, touch_span, &spans[i]) == 0;
  }
  touch_span(&spans[0]);
  for (int i = 1; i < n; ++i) {
    if (started[i])
      pthread_join(threads[i], NULL);
    else if (spans[i].size > 0)
      touch_span(&spans[i]);
  }
}

static struct LmBlock* map_block(size_t total) {
  void* p = mmap(NULL, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return NULL;
#ifdef MADV_HUGEPAGE
  madvise(p, total, MADV_HUGEPAGE);
#endif
  if (total >= LM_TOUCH_THRESHOLD) touch_pages(p, total);
  struct LmBlock* b = p;
  b->mapped = total;
  return b;
}

LmHandle lm_block_alloc(size_t size) {
  if (size > atomic_load(&block_limit) || size > SIZE_MAX / 2 - sizeof(struct LmBlock)) return NULL;
  const LmBlockGate* gate = thread_gate;
  if (gate) gate->acquire(gate->context, size);
  const size_t total = sizeof(struct LmBlock) + size;
  struct LmBlock* b = total >= LM_MAP_THRESHOLD ? map_block(total) : calloc(1, total);
  if (!b) {
    if (gate) gate->release(gate->context, size);
    return NULL;
  }
  b->size = size;
  b->gate = gate;
  atomic_fetch_add(&bytes_allocated, size);
  atomic_fetch_add(&live_blocks, 1);
  return b;
}

void lm_block_free(LmHandle block) {
  if (!block) return;
  if (block->gate) block->gate->release(block->gate->context, block->size);
  atomic_fetch_sub(&live_blocks, 1);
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
  atomic_fetch_add(&block->locks, 1);
  return block->data;
}

void lm_block_unlock(LmHandle block) {
  if (!block) return;
  int locks = atomic_load(&block->locks);
  while (locks > 0 && !atomic_compare_exchange_weak(&block->locks, &locks, locks - 1)) {
  }
}

size_t lm_block_set_limit(size_t max_bytes) {
  return atomic_exchange(&block_limit, max_bytes);
}

const LmBlockGate* lm_block_set_thread_gate(const LmBlockGate* gate) {
  const LmBlockGate* previous = thread_gate;
  thread_gate = gate;
  return previous;
}

size_t lm_block_bytes_allocated(void) {
  return atomic_load(&bytes_allocated);
}

size_t lm_block_live_count(void) {
  return atomic_load(&live_blocks);
}
