/*
 * Runs worker threads that take rows from one shared deque and hand each result to done_. Want
 * swaps the deque's content and wakes them; a cell already being made is still finished and
 * reported. mutex_ guards what changes, while items_ and done_ are const and read without it.
 */
#include "sheet/thumbnail_queue.h"

#include <algorithm>
#include <utility>

ThumbnailQueue::ThumbnailQueue(std::vector<SheetItem> items, const ThumbnailOptions& options,
                               unsigned threads, Done done)
    : items_(std::move(items)), done_(std::move(done)) {
  threads = std::max(1u, threads);
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this, options] { Work(options); });
}

ThumbnailQueue::~ThumbnailQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  // Joining waits for cells in progress, whose done_ calls still run, so whatever done_ uses must
  // outlive the queue.
  for (std::thread& t : workers_) t.join();
}

void ThumbnailQueue::Want(const std::vector<size_t>& rows, uint32_t size) {
  {
    std::lock_guard lock(mutex_);
    waiting_.clear();
    for (size_t row : rows)
      if (row < items_.size()) waiting_.push_back(row);
    size_ = size;
  }
  wake_.notify_all();
}

size_t ThumbnailQueue::made() const {
  std::lock_guard lock(mutex_);
  return made_;
}

void ThumbnailQueue::Work(ThumbnailOptions options) {
  SheetThumbnailer maker(std::move(options));
  for (;;) {
    size_t row;
    uint32_t size;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      row = waiting_.front();
      waiting_.pop_front();
      // Copied under the lock that gave the row, so both belong to one Want.
      size = size_;
    }
    DibSlot slot;
    uint32_t width = 0, height = 0;
    const SheetFailure failure = maker.Make(items_[row], size, slot, width, height);
    {
      std::lock_guard lock(mutex_);
      ++made_;
    }
    // Called unlocked, so done_ may call Want; several workers can be in it at once.
    done_(row, size, failure, std::move(slot), width, height);
  }
}
