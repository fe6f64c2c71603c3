/*
 * Plays an animation by decoding frames onto its own screen and letting the document's picture lag
 * behind. Show gathers the changed areas in behind_, and CatchUp copies that area into the picture
 * and its alpha plane when the document calls for it. One single-shot timer drives Advance,
 * restarted for each frame because delays differ. The generation noted in Start ties playback to
 * one picture: once the document's differs, playback is no longer active.
 */
#include "viewer/gif_playback.h"

#include <algorithm>

namespace {

// The smallest rectangle holding both.
GIFRect Unite(const GIFRect& a, const GIFRect& b) {
  // An empty rectangle adds nothing; counting its zero corner would stretch the result to the top
  // left of the screen.
  if (!a.width || !a.height) return b;
  if (!b.width || !b.height) return a;
  const uint32_t left = std::min(a.left, b.left), top = std::min(a.top, b.top);
  const uint32_t right = std::max(a.left + a.width, b.left + b.width);
  const uint32_t bottom = std::max(a.top + a.height, b.top + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

GifPlayback::GifPlayback(ViewerDocument& doc) : doc_(doc) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &GifPlayback::Advance);
}

GifPlayback::~GifPlayback() {
  Stop();
}

void GifPlayback::Start(std::unique_ptr<GifAnimation> animation) {
  // The old animation must still be there for this, as its last catch-up reads that animation's
  // screen.
  Stop();
  animation_ = std::move(animation);
  generation_ = doc_.Generation();
  index_ = 0;
  paused_ = false;
  transparent_ = doc_.HasAlpha();
  behind_ = {};
  doc_.SetCatchUp([this] { CatchUp(); });
  const int32_t loops = animation_->Info().loops;
  // plays_left_ counts repeats after the first play, with -1 for no end: loops = 2 shows the
  // frames three times, a negative value once.
  plays_left_ = loops < 0 ? 0 : loops == 0 ? -1 : loops;
  Schedule();
}

void GifPlayback::Stop() {
  timer_.stop();
  if (animation_ && doc_.Generation() == generation_) {
    doc_.Dib();  // the picture catches up with the screen that goes now
    doc_.SetCatchUp(nullptr);
  }
  animation_.reset();
}

bool GifPlayback::Active() const {
  return animation_ && !doc_.Empty() && doc_.Generation() == generation_;
}

void GifPlayback::TogglePause() {
  if (!Active()) return;
  paused_ = !paused_;
  if (paused_)
    timer_.stop();
  else
    Schedule();
}

bool GifPlayback::Step(int delta) {
  if (!Active() || !paused_) return false;
  const uint32_t count = Count();
  // Unsigned wrap-around carries negative steps: with 5 frames, index 1 and delta -3, the sum 1 +
  // 5 - 3 is 3, the fourth frame.
  Show(static_cast<uint32_t>((index_ + count + static_cast<uint32_t>(delta % int(count))) % count));
  return true;
}

void GifPlayback::Schedule() {
  if (paused_ || !Active()) return;
  timer_.start(static_cast<int>(GifDelayMs(animation_->Frame(index_).delay_cs)));
}

void GifPlayback::Advance() {
  if (!Active()) {
    Stop();
    return;
  }
  uint32_t next = index_ + 1;
  if (next == Count()) {
    if (plays_left_ == 0) return;  // the last frame stays
    if (plays_left_ > 0) plays_left_--;
    next = 0;
  }
  Show(next);
  // Show may have stopped playback on a failed frame; Schedule then finds it inactive and starts
  // no timer.
  Schedule();
}

void GifPlayback::Show(uint32_t index) {
  GIFRect changed{};
  const int result = animation_->Decode(index, &changed);
  behind_ = Unite(behind_, changed);
  doc_.Lag();
  // A frame that failed half drawn stays as far as it got, in the picture from now on.
  if (result == 0 || result == 101)
    Stop();
  else
    index_ = index;
  emit FrameShown(QRect(static_cast<int>(changed.left), static_cast<int>(changed.top),
                        static_cast<int>(changed.width), static_cast<int>(changed.height)));
}

void GifPlayback::CatchUp() {
  const GIFRect area = behind_;
  behind_ = {};
  const uint32_t width = animation_->Info().width;
  const uint32_t* screen = animation_->Screen();
  GifPaintScreenArea(screen, width, area, *doc_.Dib());
  uint8_t* alpha = doc_.AlphaRows();
  if (!alpha) return;
  for (uint32_t y = area.top; y < area.top + area.height; y++) {
    const uint32_t* src = screen + size_t{y} * width;
    uint8_t* dst = alpha + size_t{y} * width;
    for (uint32_t x = area.left; x < area.left + area.width; x++)
      dst[x] = static_cast<uint8_t>(src[x] >> 24);
  }
}
