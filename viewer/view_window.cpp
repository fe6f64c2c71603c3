/*
 * Paints the current picture, or the part of a command-line photo that has come in, and turns Qt
 * events and user messages into calls on the browse session, the document and the commands.
 * paintEvent chooses among three sources, a playing animation's screen, the document's picture and
 * the arriving rows, and scrolls by shifting the painter. Messages are offered to browsing before
 * the window's own handling. The constructor loads the settings and installs the document's
 * acceptor before a picture can be opened.
 */
#include "viewer/view_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "convert/gui/img_chage1_dlg.h"
#include "image/gif_library.h"
#include "movie/cast_list.h"
#include "platform/pixel_limit.h"
#include "settings/max_pixels.h"
#include "sheet/gui/sheet_window.h"
#include "viewer/browse_entry.h"
#include "viewer/dib_render.h"
#include "viewer/early_read.h"
#include "viewer/help_window.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"
#include "viewer/viewer_services.h"

TBmpViewWindow::TBmpViewWindow(ViewerServices* services)
    : services_(services ? services : &DesktopServices()), early_read_(&CommandLineRead()) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(false);
  // paintEvent covers all it is asked for: no background fill under each frame of an animation.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
  // paintEvent reads the scroll position afresh, so a moved bar needs no more than a repaint of
  // the viewport.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
          qOverload<>(&QWidget::update));
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
          qOverload<>(&QWidget::update));

  gif_library_ = LoadGifLibrary(ProgramDir);
  printer_ = std::make_unique<QPrinter>();
  const QScreen* screen = QGuiApplication::primaryScreen();
  ScreenBitsPerPixel = screen ? screen->depth() : 24;
  settings_ = LoadViewSettings(IniFilePath);
  lm_set_max_pixels(LoadMaxPixels(IniFilePath));
  settings_.JpegQuality = std::clamp(settings_.JpegQuality, 0, 100);
  // The document asks this before it replaces its picture, so a refusal leaves the old one on
  // show.
  doc_.SetAcceptor([this](const TDib& dib) { return AcceptPicture(dib); });
  connect(&playback_, &GifPlayback::FrameShown, this, [this](QRect area) {
    RepaintPictureArea(area);
    RefreshCaption();
  });
  SetImageCaption(nullptr);
  if (QClipboard* clip = QGuiApplication::clipboard())
    connect(clip, &QClipboard::dataChanged, this, &TBmpViewWindow::CommandStateChanged);
}

TBmpViewWindow::~TBmpViewWindow() {
  DropArrival();
  playback_.Stop();  // its animation lives in the library
  if (gif_library_) UnloadGifLibrary();
}

void TBmpViewWindow::SetServices(ViewerServices* services) {
  services_ = services ? services : &DesktopServices();
}

void TBmpViewWindow::SetupWindow() {
  // After a hand-over nothing is opened here. Otherwise the file is opened by a posted message,
  // once control is back in the event loop.
  if (TryHandOver(session_, *this)) return;
  if (!CmdLineFile.empty()) PostUserMessage(this, UM_OPENCMDFILE);
}

bool TBmpViewWindow::CanClose() {
  if (session_.BrowseDlg) return false;
  // The conversion's workers write into folders of the user's: never cut them off.
  if (TImgChage1Dlg::AnyRunning()) return false;
  // Comes after the refusals, so that a close that is turned down leaves the help window open.
  if (help_opened_ && help_) help_->Quit();
  return true;
}

QWidget* TBmpViewWindow::Frame() const {
  // Null for a viewer without a parent, so callers must test the result before they size or move
  // the frame.
  return parentWidget() ? window() : nullptr;
}

QPoint TBmpViewWindow::ScrollPos() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint TBmpViewWindow::DisplayPoint(const QPoint& client) const {
  // With the bars at (100, 40), the client point (10, 5) is the display point (110, 45).
  return client + ScrollPos();
}

// ---- Painting ---------------------------------------------------------------------------------

void TBmpViewWindow::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  const QBrush background = palette().brush(QPalette::Base);
  const QPoint scroll = ScrollPos();
  // From here on all painting is in display coordinates, which is why the client and exposed
  // rectangles are shifted by the same amount.
  p.translate(-scroll);
  const QRect client(scroll, viewport()->size());
  const QRect exposed = e->rect().translated(scroll);
  // A playing animation is painted from its screen: its picture catches up only when read.
  const bool playing = playback_.Active();
  const TDib* dib = playing ? nullptr : doc_.Dib();
  std::optional<TDib> arriving;
  // The temporary view is kept in `arriving` until painting ends, since `dib` points into it.
  if (!dib && !playing && arrival_) dib = &arriving.emplace(arrival_, false);
  if (!dib && !playing) {
    p.fillRect(exposed, background);
  } else {
    // Fitted, the picture fills the visible area; otherwise it lies at its zoomed size from
    // the top left, the background beyond it.
    const int shift = ZoomShift(zoom_mode_);
    const QSize size =
        dib ? QSize(dib->Width(), dib->Height()) : QSize(doc_.ImageWidth(), doc_.ImageHeight());
    // At a shift of 2 a picture of 1001 x 600 takes 250 x 150; odd pixels are cut off, not rounded
    // up.
    const QRect picture =
        fit_pending_ ? client : QRect(0, 0, size.width() >> shift, size.height() >> shift);
    // Rows of an arriving photo that are not yet in stay out of `part` and get the background
    // below.
    const QRect part = arriving ? RowsIn(*dib, picture, exposed & picture) : exposed & picture;
    if (!part.isEmpty()) {
      // The renderers take the area relative to the picture's own corner, together with the full
      // size it is painted at.
      const QRect area = part.translated(-picture.topLeft());
      if (playing) {
        const ScreenPixels screen{playback_.Screen(), size, playback_.Transparent()};
        PaintScreenArea(p, screen, picture.size(), area, part.topLeft());
      } else {
        QImage shown =
            RenderDibArea(*dib, arriving ? arrival_table_ : palette_, picture.size(), area);
        if (!arriving && !doc_.Alpha().empty())
          ShowOverChecks(shown, doc_.Alpha().data(), *dib, picture.size(), area);
        p.drawImage(part.topLeft(), shown);
      }
    }
    // Qt clears nothing beforehand under WA_OpaquePaintEvent, so what is exposed outside the part
    // drawn must be filled here or old pixels would stay.
    for (const QRect& r : QRegion(exposed) - QRegion(part)) p.fillRect(r, background);
  }
  DrawBand(p);
}

void TBmpViewWindow::DrawBand(QPainter& p) const {
  // A null corner, (0, 0), stands for no band.
  if (band_.BandCorner.isNull()) return;
  // XOR with 128 flips the top bit of each colour channel: 0 becomes 128 and 255 becomes 127, so
  // the outline shows on dark and light pictures alike.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(QColor(128, 128, 128), 1));
  const QPoint s = band_.BandStart, c = band_.BandCorner;
  const QPoint corners[] = {s, {c.x(), s.y()}, c, {s.x(), c.y()}, s};
  p.drawPolyline(corners, 5);
}

// ---- Events -----------------------------------------------------------------------------------

bool TBmpViewWindow::event(QEvent* e) {
  if (e->type() == UserMessageEvent::Type()) {
    const auto* m = static_cast<UserMessageEvent*>(e);
    HandleUserMessage(m->message(), m->wparam());
    return true;
  }
  return QAbstractScrollArea::event(e);
}

void TBmpViewWindow::HandleUserMessage(int message, uintptr_t wparam) {
  // Navigation messages end here; only those the session declines reach the switch.
  if (session_.HandleNavMessage(message, wparam)) return;
  switch (message) {
    case UM_OPENCMDFILE:
      // Several files go to the session as a list. A single one is shown from the read ahead if
      // possible, and opened directly only when ShowArriving says there is no such read.
      if (CmdLineFiles.size() > 1)
        session_.ShowFiles(CmdLineFiles);
      else if (!ShowArriving(CmdLineFile))
        OpenImageFile(CmdLineFile);
      break;
    case UM_RUNSLIDESHOW:
      CmSlideShow();
      break;
    case UM_OPENSENTFILE:
      OpenSentFile(session_);
      break;
    default:
      break;
  }
}

void TBmpViewWindow::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  RealizeImagePalette(true);
}

void TBmpViewWindow::keyPressEvent(QKeyEvent* e) {
  // While browsing, the keys are the navigation's.
  if (!session_.BrowseDlg && AnimationKey(e->key())) return;
  // Keys not taken by the animation go both to browsing and to the base class, which scrolls with
  // them.
  BrowseKeyPressed(session_, *e);
  QAbstractScrollArea::keyPressEvent(e);
}

void TBmpViewWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TBmpViewWindow::dropEvent(QDropEvent* e) {
  QStringList files;
  // dragEnterEvent accepts any URLs, so those that are not local files are sorted out here, and a
  // drop with none left is ignored.
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  if (files.isEmpty()) return;
  e->acceptProposedAction();
  DropFiles(session_, *this, files);
}
