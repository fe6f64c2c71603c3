/*
 * Reads one JPEG on a worker thread and lets other threads wait for just as much of it as they
 * need: its size, its block, some rows or the whole. The observer calls each store a field under
 * mutex_ and wake told_; the waits also end on done_, so a read that fails early leaves nobody
 * waiting. path_ is set before the thread starts, and Take touches picture_, result_ and boxes_
 * only after joining it, so these need no lock.
 */
#include "viewer/early_read.h"

#include <utility>

#include "image/file_kind.h"
#include "image/jpeg_file.h"
#include "platform/message_box.h"
#include "platform/pixel_limit.h"

namespace {

constexpr int kTrueColourScreen = 24;  // what the read assumes; 8 bits or less reduce colours

}  // namespace

EarlyRead::~EarlyRead() {
  if (thread_.joinable()) thread_.join();
}

void EarlyRead::Start(const std::string& path) {
  // path_ stays set after Take has joined the thread, so one object starts at most one read in its
  // life.
  if (thread_.joinable() || !path_.empty() || FileKindOf(path) != FileKind::kJpeg) return;
  path_ = path;
  thread_ = std::thread([this] {
    lm_mute_boxes_on_this_thread(1);
    result_ = ReadJpegFile(path_, picture_, kJpegViewer, kTrueColourScreen, true, this);
    boxes_ = lm_muted_box_count();
    Finish();
  });
}

void EarlyRead::OnSize(uint32_t width, uint32_t height) {
  const std::lock_guard lock(mutex_);
  size_ = PictureSize{width, height};
  told_.notify_all();
}

void EarlyRead::OnBlock(LmHandle block) {
  const std::lock_guard lock(mutex_);
  block_ = block;
  told_.notify_all();
}

void EarlyRead::OnRows(uint32_t rows) {
  const std::lock_guard lock(mutex_);
  rows_ = rows;
  told_.notify_all();
}

// The end is told under the lock, so that CallAtEnd can take the function back for good.
void EarlyRead::Finish() {
  const std::lock_guard lock(mutex_);
  done_ = true;
  told_.notify_all();
  // This runs with mutex_ held, so the function must not call ShownSize, ArrivingBlock, RowsIn or
  // CallAtEnd: they lock the same mutex and would hang.
  if (on_end_) std::exchange(on_end_, nullptr)();
}

std::optional<PictureSize> EarlyRead::ShownSize(const std::string& path) {
  if (!thread_.joinable() || path != path_) return std::nullopt;
  std::unique_lock lock(mutex_);
  told_.wait(lock, [this] { return size_ || done_; });
  if (!size_ || !lm_pixels_allowed(size_->width, size_->height)) return std::nullopt;
  return size_;
}

DibSlot EarlyRead::Take(const std::string& path, int screen_bits) {
  if (!thread_.joinable()) return {};
  // The join comes before the path is compared, so asking for another file also waits for the read
  // and uses it up.
  thread_.join();
  block_ = nullptr;  // the reading thread has ended: no lock needed
  DibSlot picture = std::move(picture_);
  const bool read = result_ == 1 || result_ == kReadDataEndsEarly;  // shown as decoded
  if (path != path_ || !read || boxes_ != 0 || screen_bits <= 8 || !picture) return {};
  const TDib view(picture.get(), false);
  if (!view.IsOk() ||
      !lm_pixels_allowed(static_cast<uint64_t>(view.Width()), static_cast<uint64_t>(view.Height())))
    return {};
  return picture;
}

EarlyRead& CommandLineRead() {
  static EarlyRead read;
  return read;
}

LmHandle EarlyRead::ArrivingBlock(const std::string& path, int screen_bits) {
  if (!thread_.joinable() || path != path_ || screen_bits <= 8) return nullptr;
  std::unique_lock lock(mutex_);
  told_.wait(lock, [this] { return block_ || done_; });
  if (!block_ || !size_ || !lm_pixels_allowed(size_->width, size_->height)) return nullptr;
  return block_;
}

uint32_t EarlyRead::RowsIn(uint32_t rows) {
  std::unique_lock lock(mutex_);
  told_.wait(lock, [&] { return rows_ >= rows || done_; });
  return rows_;
}

void EarlyRead::CallAtEnd(std::function<void()> on_end) {
  std::unique_lock lock(mutex_);
  if (on_end && (done_ || !thread_.joinable())) {
    lock.unlock();
    on_end();
    return;
  }
  on_end_ = std::move(on_end);
}
