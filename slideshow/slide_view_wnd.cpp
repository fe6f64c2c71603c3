/*
 * Runs the show from a repeating timer. The constructor prepares the timing, list and generator;
 * Create then shows the window and starts the timer, or reports an empty list and closes. Each
 * timeout goes through OnTimer to RunTick, which loads a picture at tick 0 and applies the
 * effect's work to canvas_, from which paintEvent copies. SlideReady is 0 while a tick runs, so
 * timeouts delivered by a message box's event loop start no second tick. Keys and clicks end the
 * show through EndLater.
 */
#include "slideshow/slide_view_wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "image/image_texts.h"
#include "platform/message_box.h"
#include "platform/tick.h"
#include "settings/gui/centre_on_desktop.h"
#include "slideshow/my_bmp_file.h"
#include "slideshow/slide_list.h"
#include "slideshow/slide_state.h"
#include "slideshow/slide_texts.h"
#include "slideshow/slide_timing.h"

namespace {

// How long a close waits for the keys held when it came.
constexpr int kHeldCloseMs = 1000;

// geometry() covers the whole screen, panels and taskbar included; availableGeometry() would leave
// them showing.
QRect ScreenOf(QWidget* viewer) {
  QScreen* screen = viewer ? viewer->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

}  // namespace

SlideViewWnd::SlideViewWnd(QWidget* viewer, const char* title, const TViewSettings& settings,
                           const SlideShowEnv& env)
    : QWidget(viewer, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      settings_(settings),
      env_(env),
      screen_(ScreenOf(viewer)) {
  setObjectName(kSlideWindowClass);
  setWindowTitle(QString::fromUtf8(title));
  // Closing also deletes the window, so it must come from new and the caller's pointer is dead
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  // Qt no longer erases the background, so paintEvent must fill the whole exposed region itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // Above the settings dialog that may have started it, and the only window taking input.
  setWindowModality(Qt::ApplicationModal);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(false);
  QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  cursor_hidden_ = true;

  const SlideTiming timing = ComputeSlideTiming(settings.SlideSeconds);
  state_.TicksPerImage = timing.ticks_per_image;
  state_.EffectSteps = timing.effect_steps;
  list_ = BuildSlideList(settings, env.ini_path, env.gif_bound);
  state_.Generator.Start(GetTickCount());
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kSlideTimerMs);
  connect(&timer_, &QTimer::timeout, this, &SlideViewWnd::OnTimer);
}

SlideViewWnd::~SlideViewWnd() {
  timer_.stop();
  state_.SlideReady = 0;
  if (ime_was_enabled_) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
  image_.reset();  // the dissolve's map goes with the picture
  ShowCursorOnce();
}

void SlideViewWnd::ShowCursorOnce() {
  // Create, ChangeImage and the destructor can each get here; a second restore would pop an
  // override cursor pushed elsewhere.
  if (!cursor_hidden_) return;
  cursor_hidden_ = false;
  QGuiApplication::restoreOverrideCursor();
}

void SlideViewWnd::EndLater() {
  // Queued, so the close runs after the calling handler or tick has returned; Qt drops it if the
  // window goes first.
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void SlideViewWnd::Create() {
  CentreOnDesktop(this);
  if (Count() <= 0) {
    ShowCursorOnce();
    lm_message_box(kSlideEmptyListText, kSlideAppCaption, LM_MB_OK);
    EndLater();
    return;
  }
  setGeometry(screen_);
  canvas_ = std::make_unique<SlideCanvas>(screen_.size());
  // Read before show() and activateWindow(), which can move the focus here.
  QWidget* focus = QApplication::focusWidget();
  ime_was_enabled_ = focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
  show();
  activateWindow();
  timer_.start();
}

void SlideViewWnd::OnTimer() {
  if (state_.SlideReady != 1) return;
  RunTick();
}

bool SlideViewWnd::ChangeImage() {
  state_.SlideIndex = NextSlideIndex(state_.SlideIndex, Count(), state_.SlideRestart == 1,
                                     settings_.DisplayOrder != 0, state_.Generator);
  state_.SlideRestart = 0;
  const std::string& path = list_[static_cast<size_t>(state_.SlideIndex - 1)];
  // Frees the old picture before the next one loads, so two are never held at once.
  image_.reset();
  image_ = std::make_unique<MyBMPFile>(path, this, settings_, env_.screen_bits, env_.gif_bound);
  if (!image_->HasImage()) {
    ShowCursorOnce();
    lm_message_box(FormatWithPath(kSlideCantOpenFormat, path).c_str(), kSlideCantOpenCaption,
                   LM_MB_OK | LM_MB_ICONWARNING);
    EndLater();
    return false;
  }
  const SlidePlace at =
      PlaceSlide(image_->Width(), image_->Height(), screen_.width(), screen_.height(),
                 settings_.DisplayPosition != 0, state_.Generator);
  // Must precede the next line: the effect receives the rectangle of the picture being replaced.
  previous_ = current_;
  // A 100 x 50 picture at x 10, y 20 gives {20, 10, 110, 70}: top, left, right, bottom.
  current_ = {at.y, at.x, at.x + image_->Width(), at.y + image_->Height()};
  state_.SlideEffect = ChooseSlideEffect(settings_.EffectMode, state_.Generator);
  return true;
}

void SlideViewWnd::RunTick() {
  if (state_.SlideRestart == 1) state_.SlideTick = 0;
  if (Count() < 1) return;
  state_.SlideReady = 0;
  if (state_.SlideTick == 0 && !ChangeImage())
    return;  // state_.SlideReady stays 0 until the window goes
  if (image_ && (state_.SlideEffect != EffectNone || state_.SlideTick == 0)) {
    const EffectInput in{state_.SlideEffect,   image_->Width(),    image_->Height(),
                         current_.left,        current_.top,       state_.SlideTick,
                         state_.TicksPerImage, state_.EffectSteps, previous_};
    RunEffect(in, image_->Dissolve(), state_.Generator, tick_);
    image_->RealizeImagePalette(true);
    const QRegion changed = canvas_->Apply(tick_, image_->Picture());
    if (!changed.isEmpty()) update(changed);
  }
  // With 25 ticks per picture the count runs 0 to 24, so the next picture comes after 5 seconds.
  if (++state_.SlideTick >= state_.TicksPerImage) state_.SlideTick = 0;
  state_.SlideReady = 1;
}

void SlideViewWnd::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!canvas_) {
    painter.fillRect(event->rect(), Qt::black);
    return;
  }
  for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), canvas_->Image(), r);
}

// A key ends the show when it is let go: ended at its press, its release and repeats would
// reach the window below (Alt of Alt+F4 would leave F4 to close the viewer).
void SlideViewWnd::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (!event->isAutoRepeat()) keys_down_.insert(event->key());
}

void SlideViewWnd::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  // A key pressed before the show opened is not in the set, so its release does not end the show.
  if (event->isAutoRepeat() || keys_down_.erase(event->key()) == 0) return;
  // Without a held close any release queues one, which closeEvent holds back while other keys are
  // down. After that the last release ends the show: F4 let go first waits for Alt.
  if (keys_down_.empty() || !held_close_) EndLater();
}

void SlideViewWnd::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) clicked_ = true;
}

void SlideViewWnd::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // A release whose press came before the show is ignored.
  if (clicked_ && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
    EndLater();
}

// The desktop's close (its Alt+F4) ends the show alone: while its keys are still down the
// window stays, so that their release does not reach the window below; a second close, or a
// second after the first, ends it whatever is held.
void SlideViewWnd::closeEvent(QCloseEvent* event) {
  if (keys_down_.empty() || held_close_) {
    QWidget::closeEvent(event);
    return;
  }
  event->ignore();
  held_close_ = true;
  // held_close_ is set by now, so this close passes; the timer does nothing if the window is
  // already gone.
  QTimer::singleShot(kHeldCloseMs, this, &QWidget::close);
}
