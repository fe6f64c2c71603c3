/*
 * Drives a real viewer window through scripted browses and writes the small movies, projectors and
 * bitmaps they open. A Script polls from a timer in the event loop: each tick tests whether the
 * next step is ready and, if so, acts on the window, until the steps are used up and the session
 * is idle. The fixture supplies the usual readiness test, Waiting(), and builds a fresh viewer per
 * test on a temporary folder. Dialogs that a test did not plan for are answered with a failure and
 * a refusal, so that they cannot hold up the run.
 */
#include "tests/browse/browse_viewer.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "movie/cast_list.h"
#include "slideshow/img_cont1_dlg.h"
#include "tests/fixtures/movie_fixture.h"
#include "viewer/browse_state.h"
#include "viewer/program_values.h"

Script::Script(TBmpViewWindow* view, int limit_ms) : view_(view), limit_ms_(limit_ms) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

Script& Script::Then(Check ready, Act act) {
  steps_.push_back({std::move(ready), std::move(act)});
  return *this;
}

// The time limit runs from here over the whole script, not over each step.
void Script::Start() {
  clock_.start();
  timer_.start();
}

void Script::Tick() {
  if (gave_up_ || clock_.elapsed() > limit_ms_) {
    // Reported once, as gave_up_ is set right after. Steps are counted from 1 in the message.
    if (!gave_up_) ADD_FAILURE() << "script stuck before step " << next_ + 1;
    gave_up_ = true;
    next_ = steps_.size();
    // Keep ending whatever still runs.
    if (!view_->Session().Idle()) {
      // The scan is cleared along with the quit, or a projector could go on to its next movie. A
      // command already pending is left for the session to take. The timer keeps running, so this
      // is repeated every tick until the session is idle.
      view_->Session().ProjectorScan = 0;
      if (view_->Session().NavCommand == navNone) view_->Session().NavCommand = navQuit;
      view_->Session().Poke();
    } else {
      timer_.stop();
    }
    return;
  }
  if (done()) {
    // The time limit holds until the browse is over too.
    if (view_->Session().Idle()) timer_.stop();
    return;
  }
  Step& step = steps_[next_];
  if (!step.ready()) return;
  // Advanced before acting, because an action may run the event loop itself and let Tick in again;
  // the same step would then be run twice.
  ++next_;
  step.act();
}

// Ends only when the steps are done, the timer has stopped and the session is idle. The wait
// sleeps between events, and the ticking timer keeps waking it.
void Script::RunToEnd() {
  if (!timer_.isActive() && !done()) Start();
  while (!done() || timer_.isActive() || !view_->Session().Idle())
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Answers come from files in order, one per dialog; with none left the test fails and the dialog
// counts as cancelled.
bool RefusingServices::ChooseFile(QWidget*, const FileDialogRequest&, std::string& chosen) {
  if (files.empty()) {
    ADD_FAILURE() << "unscripted file dialog";
    return false;
  }
  chosen = files.front();
  files.pop_front();
  return true;
}

bool RefusingServices::PrinterSetup(QWidget*, QPrinter&) {
  ADD_FAILURE() << "unscripted printer set-up";
  return false;
}

int RefusingServices::RunModal(QDialog&) {
  ADD_FAILURE() << "unscripted modal dialog";
  return QDialog::Rejected;
}

void BrowseViewerTest::SetUp() {
  IniFilePath = dir_.file("lumora32.ini");
  ProgramDir = dir_.path().string() + "/";
  HelpFilePath = ProgramDir + "lumora.hlp";
  ShowToolbar = 1;
  app_ = std::make_unique<TBmpViewApp>("Lumora", argc_, argv_);
  app_->InitInstance(&services_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  // Small members, so that each picture is told by its width.
  view()->Settings().DxrWidth = 0;
  view()->Settings().DxrHeight = 0;
  // The prompt is set on the class, not on one dialog, so it would outlast this test if TearDown
  // did not clear it.
  TImgCont1Dlg::SetNumberPrompt([](QWidget*, int32_t) -> std::optional<long> {
    ADD_FAILURE() << "unscripted number prompt";
    return std::nullopt;
  });
}

void BrowseViewerTest::TearDown() {
  TImgCont1Dlg::SetNumberPrompt({});
  app_.reset();
  // Several rounds, so that events queued by the teardown, and those they post in turn, can run
  // before the next test.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Buttons are found by object name, the id in decimal; null without a dialog or a match.
QPushButton* BrowseViewerTest::Button(int id) const {
  return dialog() ? dialog()->findChild<QPushButton*>(QString::number(id)) : nullptr;
}

// True once the last command has been taken and the caption no longer says that a picture is being
// shown. Without these two checks a step could send its key while the previous one is still being
// handled.
bool BrowseViewerTest::Waiting() const {
  return dialog() && dialog()->isVisible() && view()->Session().NavCommand == navNone &&
         dialog()->windowTitle() != QString::fromUtf8(kShowingCaption);
}

std::string BrowseViewerTest::Caption() const {
  return dialog() ? dialog()->windowTitle().toStdString() : std::string();
}

bool BrowseViewerTest::MenuEmpty() const {
  return frame()->menuBar()->actions().isEmpty();
}

// Widths rise by one per member, which lets a test tell them apart: 5 members from 20 are 20 to 24
// wide, so 22 is the third.
std::string BrowseViewerTest::WriteMovie(const std::string& name, int count, int first_width,
                                         bool big_endian) {
  movie_fixture::MovieLayout desc;
  desc.big_endian = big_endian;
  for (int k = 0; k < count; ++k) {
    movie_fixture::BitmapLayout b;
    b.width = static_cast<uint16_t>(first_width + k);
    b.height = 9;
    desc.bitmaps.push_back(b);
  }
  const std::string path = dir_.file(name);
  WriteAll(path, movie_fixture::BuildMovie(desc));
  return path;
}

std::string BrowseViewerTest::WriteProjector(const std::string& name,
                                             const std::vector<int>& counts) {
  movie_fixture::ProjectorLayout desc;
  for (size_t m = 0; m < counts.size(); ++m) {
    movie_fixture::MovieLayout movie;
    for (int k = 0; k < counts[m]; ++k) {
      movie_fixture::BitmapLayout b;
      // Movie m starts at width 10 * (m + 2): counts {2, 3} give 20, 21 and then 30, 31, 32. More
      // than ten members in a movie would repeat widths of the next one.
      b.width = static_cast<uint16_t>(10 * (m + 2) + static_cast<size_t>(k));
      b.height = 9;
      movie.bitmaps.push_back(b);
    }
    desc.movies.push_back(movie);
  }
  const std::string path = dir_.file(name);
  WriteAll(path, movie_fixture::BuildProjector(desc).bytes);
  return path;
}

std::string BrowseViewerTest::WriteBmp(const std::string& name, int width) {
  QImage img(width, 7, QImage::Format_RGB888);
  img.fill(qRgb(10, 200, 30));
  const std::string path = dir_.file(name);
  EXPECT_TRUE(img.save(QString::fromStdString(path), "BMP"));
  return path;
}

void BrowseViewerTest::Drop(const std::vector<std::string>& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
  data.setUrls(urls);
  // A drop is only delivered to the widget that accepted the drag's entry.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent returns only after delivery, so both events can point to data on the stack.
  QApplication::sendEvent(view()->viewport(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view()->viewport(), &drop);
}
