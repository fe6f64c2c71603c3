#include "convert/streamed_thumbnail.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <utility>

#include "image/packed_dib.h"
#include "image/scale_fit.h"

namespace {

// Rows the thread lets come in before it is woken: fewer wakes of the decoder's thread.
constexpr uint32_t kRowsPerWake = 16;

}  // namespace

StreamedThumbnail::StreamedThumbnail(uint32_t size, std::string out, const PngWriteOptions& png)
    : size_(size), out_(std::move(out)), png_(png) {}

StreamedThumbnail::~StreamedThumbnail() {
  if (Started()) Finish(false);
}

void StreamedThumbnail::OnBlock(LmHandle block) {
  auto source = std::make_unique<TDib>(block, false);
  if (!source->IsOk() || source->BitsPerPixel() != 24 || source->Width() <= 0 ||
      source->Height() <= 0)
    return;
  uint32_t w = 0, h = 0;
  FitSize(uint32_t(source->Width()), uint32_t(source->Height()), size_, w, h);
  small_.reset(AllocDibBlock(24, w, h));
  if (!small_) return;
  source_ = std::move(source);
  dest_ = std::make_unique<TDib>(small_.get(), false);
  resampler_ = std::make_unique<RowResampler>(*source_, *dest_, ResampleFilter::kArea);
  try {
    worker_ = std::thread(&StreamedThumbnail::Write, this);
  } catch (const std::system_error&) {
    // No thread: the caller shrinks the whole picture itself.
  }
}

void StreamedThumbnail::OnRows(uint32_t rows) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    rows_ = rows;
    wake = waiting_for_ != 0 && rows >= waiting_for_;
  }
  if (wake) arrived_.notify_one();
}

bool StreamedThumbnail::Finish(bool complete) {
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
    given_up_ = !complete;
  }
  arrived_.notify_one();
  worker_.join();
  return written_;
}

// Until `need` rows are in, or until the read is over when `to_end`. False when the read gave
// the rows up or ended short of them.
bool StreamedThumbnail::WaitFor(uint32_t need, bool to_end) {
  std::unique_lock lock(mutex_);
  if (!to_end && rows_ >= need) return true;
  const auto height = uint32_t(source_->Height());
  waiting_for_ = to_end ? UINT32_MAX : std::min(need + kRowsPerWake, height);
  arrived_.wait(lock, [this] { return ended_ || rows_ >= waiting_for_; });
  waiting_for_ = 0;
  return !given_up_ && rows_ >= need;
}

// The last row waits for the read's end, so that a read whose data ended early writes nothing.
const uint8_t* StreamedThumbnail::Row(uint32_t y) {
  const bool last = y + 1 == uint32_t(dest_->Height());
  if (!WaitFor(resampler_->RowsNeeded(y), last)) return nullptr;
  resampler_->MakeRow(y);
  return dest_->Row(int(y));
}

void StreamedThumbnail::Write() {
  const auto row = [this](uint32_t y) { return Row(y); };
  written_ = WritePngRows(uint32_t(dest_->Width()), uint32_t(dest_->Height()), row, out_, png_);
}
