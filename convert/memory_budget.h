// The memory a parallel run's jobs may hold at once, counted in the picture blocks each job
// holds. A job whose next block would take the sum past the budget waits until the others
// free enough; a job alone always goes on, so a single picture within the pixel limit always
// converts whatever the budget.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/block.h"

class MemoryBudget {
 public:
  MemoryBudget(size_t bytes, size_t jobs);
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // The gate of job `job` (0 .. jobs - 1), to be set on the thread that runs it.
  const LmBlockGate* Gate(size_t job) const { return &accounts_[job].gate; }
  // The most the jobs' blocks held at once, and what they hold now.
  size_t Peak() const;
  size_t Held() const;

 private:
  struct Account {
    LmBlockGate gate{};
    MemoryBudget* budget = nullptr;
    size_t index = 0;
    size_t held = 0;
    bool waiting = false;
  };
  static void Acquire(void* account, size_t size);
  static void Release(void* account, size_t size);
  bool MayTake(const Account& a, size_t size) const;

  const size_t bytes_;
  std::vector<Account> accounts_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  size_t held_ = 0;
  size_t peak_ = 0;
};

// Half the physical memory: the default budget.
size_t DefaultMemoryBudget();
