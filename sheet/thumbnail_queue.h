// The sheet's thumbnail workers: a few threads, each with its own reader, making the cells that
// are wanted now, the visible ones first; cells scrolled away before their turn are dropped.
// No Qt: the window turns the results into its pictures.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "sheet/sheet_items.h"
#include "sheet/sheet_thumbnail.h"

class ThumbnailQueue {
 public:
  // Called on a worker thread with the made cell (the slot empty on failure).
  using Done = std::function<void(size_t row, uint32_t size, SheetFailure failure, DibSlot&& slot,
                                  uint32_t width, uint32_t height)>;

  ThumbnailQueue(std::vector<SheetItem> items, const ThumbnailOptions& options, unsigned threads,
                 Done done);
  ~ThumbnailQueue();  // drops what waits and joins the workers
  ThumbnailQueue(const ThumbnailQueue&) = delete;
  ThumbnailQueue& operator=(const ThumbnailQueue&) = delete;

  // The rows wanted now, most urgent first, at thumbnail `size`: replaces what waited before.
  void Want(const std::vector<size_t>& rows, uint32_t size);
  // Rows made so far (for tests and the benchmark).
  size_t made() const;

 private:
  void Work(ThumbnailOptions options);

  const std::vector<SheetItem> items_;
  const Done done_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<size_t> waiting_;
  uint32_t size_ = 0;
  bool stopping_ = false;
  size_t made_ = 0;
  std::vector<std::thread> workers_;
};
