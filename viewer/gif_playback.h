// GifPlayback: the animated GIF that is the viewer's current picture, played at its delays
// (under 20 ms counting as 100 ms, as browsers do) and looped as the file says. The library
// composes each frame on its screen, which the view paints from while the animation plays; the
// document's picture and its alpha plane catch up with the areas that changed only when they
// are read (Save As, Copy, a turn...).
#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "image/gif_animation.h"
#include "viewer/viewer_document.h"

class GifPlayback : public QObject {
  Q_OBJECT

 public:
  explicit GifPlayback(ViewerDocument& doc);
  ~GifPlayback() override;

  // Plays `animation`, frame 0 decoded, whose screen the document's picture shows now.
  void Start(std::unique_ptr<GifAnimation> animation);
  // Ends the playing; the document's picture keeps the frame shown.
  void Stop();
  // Whether the document's picture is the one being played.
  bool Active() const;
  uint32_t Index() const { return index_; }
  uint32_t Count() const { return animation_ ? animation_->FrameCount() : 0; }
  bool Paused() const { return paused_; }
  // The frame shown, while Active(): width x height pixels 0xAARRGGBB, rows from the top.
  const uint32_t* Screen() const { return animation_->Screen(); }
  // Whether the picture shows its transparency (it has an alpha plane).
  bool Transparent() const { return transparent_; }
  // Space: stops at the frame shown, or goes on from it.
  void TogglePause();
  // "." and ",": one frame on or back, while paused; false otherwise.
  bool Step(int delta);

 signals:
  // A frame is shown; `area` (picture coordinates) changed in the document's picture.
  void FrameShown(QRect area);

 private:
  void Advance();
  void Show(uint32_t index);
  void Schedule();
  // Writes the areas changed since the last time into the document's picture and alpha plane.
  void CatchUp();

  ViewerDocument& doc_;
  std::unique_ptr<GifAnimation> animation_;
  uint64_t generation_ = 0;
  uint32_t index_ = 0;
  int32_t plays_left_ = 0;  // whole plays still to come after this one; -1 forever
  bool paused_ = false;
  bool transparent_ = false;
  GIFRect behind_{};  // what the document's picture has not caught up with yet
  QTimer timer_;
};
