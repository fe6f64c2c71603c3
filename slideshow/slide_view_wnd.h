// The slide show's window: frameless, topmost and black over the viewer's screen, changing
// pictures on a 200 ms timer and revealing each through its effect; any key or click ends it,
// once released, so that nothing of it reaches the window below.
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "settings/view_settings.h"
#include "slideshow/slide_canvas.h"
#include "slideshow/slide_effects.h"
#include "slideshow/slide_state.h"

class MyBMPFile;

// What the show takes from the program besides the settings.
struct SlideShowEnv {
  std::string ini_path;  // the settings file
  int screen_bits = 24;  // the screen's bits per pixel, as the viewer records it
  bool gif_bound = false;
};

class SlideViewWnd : public QWidget {
  Q_OBJECT

 public:
  // Hides the cursor, computes the timing, builds the picture list and starts the generator.
  SlideViewWnd(QWidget* viewer, const char* title, const TViewSettings& settings,
               const SlideShowEnv& env);
  ~SlideViewWnd() override;

  // Makes and shows the window; with no pictures reports that and closes instead.
  void Create();

  int Count() const { return static_cast<int>(list_.size()); }
  const std::vector<std::string>& List() const { return list_; }
  const MyBMPFile* Current() const { return image_.get(); }
  const SlideRect& CurrentRect() const { return current_; }
  const SlideCanvas* Canvas() const { return canvas_.get(); }
  QTimer& Timer() { return timer_; }
  SlideShowState& State() { return state_; }

  // One timer event: nothing unless the state's SlideReady is 1.
  void OnTimer();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void RunTick();
  bool ChangeImage();
  void EndLater();
  void ShowCursorOnce();

  TViewSettings settings_;
  SlideShowEnv env_;
  QRect screen_;
  std::vector<std::string> list_;
  SlideRect previous_, current_;
  std::unique_ptr<MyBMPFile> image_;
  std::unique_ptr<SlideCanvas> canvas_;
  EffectTick tick_;
  SlideShowState state_;
  QTimer timer_;
  bool cursor_hidden_ = false;
  bool ime_was_enabled_ = false;
  std::set<int> keys_down_;  // pressed while the show had them; their release ends it
  bool clicked_ = false;     // a button went down on the show
  bool held_close_ = false;  // a close came while keys were down (Alt+F4 from the desktop)
};
