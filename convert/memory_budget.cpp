#include "convert/memory_budget.h"

#include <unistd.h>

#include <algorithm>

MemoryBudget::MemoryBudget(size_t bytes, size_t jobs) : bytes_(bytes), accounts_(jobs) {
  for (size_t i = 0; i < jobs; ++i) {
    Account& a = accounts_[i];
    a.gate = {&MemoryBudget::Acquire, &MemoryBudget::Release, &a};
    a.budget = this;
    a.index = i;
  }
}

size_t MemoryBudget::Peak() const {
  const std::lock_guard lock(mutex_);
  return peak_;
}

size_t MemoryBudget::Held() const {
  const std::lock_guard lock(mutex_);
  return held_;
}

// Within the budget, or nobody else holds anything. A job that holds blocks and wants more
// could wait for another doing the same: when every other holder waits, the first of them
// goes on.
bool MemoryBudget::MayTake(const Account& a, size_t size) const {
  if (held_ + size <= bytes_ || held_ == a.held) return true;
  if (a.held == 0) return false;
  for (const Account& other : accounts_) {
    if (&other == &a || other.held == 0) continue;
    if (!other.waiting || other.index < a.index) return false;
  }
  return true;
}

void MemoryBudget::Acquire(void* context, size_t size) {
  auto& a = *static_cast<Account*>(context);
  MemoryBudget& b = *a.budget;
  std::unique_lock lock(b.mutex_);
  if (!b.MayTake(a, size)) {
    a.waiting = true;
    b.freed_.notify_all();  // a holder waiting now may let another holder go on
    b.freed_.wait(lock, [&] { return b.MayTake(a, size); });
    a.waiting = false;
  }
  a.held += size;
  b.held_ += size;
  b.peak_ = std::max(b.peak_, b.held_);
}

void MemoryBudget::Release(void* context, size_t size) {
  auto& a = *static_cast<Account*>(context);
  MemoryBudget& b = *a.budget;
  {
    const std::lock_guard lock(b.mutex_);
    a.held -= size;
    b.held_ -= size;
  }
  b.freed_.notify_all();
}

size_t DefaultMemoryBudget() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return SIZE_MAX;
  return static_cast<size_t>(pages) / 2 * static_cast<size_t>(page);
}
