/*
 * Checks memory blocks that are reached through handles: allocated by size, locked to get a
 * pointer, unlocked and freed. The size limit is state shared by later allocations, so the test
 * that lowers it also puts it back.
 */
#include "platform/block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

TEST(Block, IsZeroFilledAlignedAndKnowsItsSize) {
  // The last two are faulted in by several threads, in spans that do not divide evenly.
  for (const size_t size : {size_t{0}, size_t{1}, size_t{40}, size_t{4097}, size_t{1} << 20,
                            size_t{16} << 20, (size_t{40} << 20) + 4097}) {
    SCOPED_TRACE(size);
    LmHandle b = lm_block_alloc(size);
    // Size 0 must give a real handle and a pointer that is not null as well, so that null can only
    // mean failure.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(lm_block_size(b), size);
    auto* p = static_cast<unsigned char*>(lm_block_lock(b));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(std::find_if(p, p + size, [](unsigned char c) { return c != 0; }), p + size);
    if (size) std::memset(p, 0xAB, size);  // the whole size is writable
    EXPECT_EQ(lm_block_lock(b), p) << "blocks never move";
    lm_block_unlock(b);
    lm_block_unlock(b);
    lm_block_unlock(b);  // one unlock too many is harmless
    lm_block_free(b);
  }
}

TEST(Block, NullIsHandledEverywhere) {
  EXPECT_EQ(lm_block_size(nullptr), 0u);
  EXPECT_EQ(lm_block_lock(nullptr), nullptr);
  lm_block_unlock(nullptr);
  lm_block_free(nullptr);
}

TEST(Block, RefusesSizesBeyondTheLimitOrTheAddressSpace) {
  EXPECT_EQ(lm_block_alloc(SIZE_MAX), nullptr);
  // Adding just 9 bytes to this size would wrap around to 0, so a careless sum would ask for a
  // tiny block and succeed.
  EXPECT_EQ(lm_block_alloc(SIZE_MAX - 8), nullptr);
  const size_t previous = lm_block_set_limit(1000);
  // The limit is inclusive: 1001 is refused, 1000 is granted.
  EXPECT_EQ(lm_block_alloc(1001), nullptr);
  LmHandle at_limit = lm_block_alloc(1000);
  EXPECT_NE(at_limit, nullptr);
  lm_block_free(at_limit);
  // Each call returns the limit it replaces, which is how the 1000 is seen here and the default of
  // 2 GiB below.
  EXPECT_EQ(lm_block_set_limit(previous), 1000u);
  EXPECT_EQ(previous, size_t{2} << 30);
}

}  // namespace
