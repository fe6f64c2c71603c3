#include "viewer/gif_playback.h"

GifPlayback::GifPlayback(ViewerDocument& doc) : doc_(doc) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &GifPlayback::Advance);
}

void GifPlayback::Start(std::unique_ptr<GifAnimation> animation) {
  Stop();
  animation_ = std::move(animation);
  generation_ = doc_.Generation();
  index_ = 0;
  paused_ = false;
  const int32_t loops = animation_->Info().loops;
  plays_left_ = loops < 0 ? 0 : loops == 0 ? -1 : loops;
  Schedule();
}

void GifPlayback::Stop() {
  timer_.stop();
  animation_.reset();
}

bool GifPlayback::Active() const {
  return animation_ && doc_.Dib() && doc_.Generation() == generation_;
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
  Schedule();
}

void GifPlayback::Show(uint32_t index) {
  GIFRect changed{};
  const int result = animation_->Decode(index, &changed);
  if (result == 0 || result == 101) {
    Stop();
    return;
  }
  const uint32_t width = animation_->Info().width;
  GifPaintScreenArea(animation_->Screen(), width, changed, *doc_.Dib());
  if (uint8_t* alpha = doc_.AlphaRows()) {
    for (uint32_t y = changed.top; y < changed.top + changed.height; y++) {
      const uint32_t* src = animation_->Screen() + size_t{y} * width;
      uint8_t* dst = alpha + size_t{y} * width;
      for (uint32_t x = changed.left; x < changed.left + changed.width; x++)
        dst[x] = static_cast<uint8_t>(src[x] >> 24);
    }
  }
  index_ = index;
  emit FrameShown(QRect(static_cast<int>(changed.left), static_cast<int>(changed.top),
                        static_cast<int>(changed.width), static_cast<int>(changed.height)));
}
