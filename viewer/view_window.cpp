#include "viewer/view_window.h"

#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QMainWindow>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

#include "image/gif_library.h"
#include "image/jpeg_file.h"
#include "image/pcd_file.h"
#include "image/pixel_ops.h"
#include "movie/cast_list.h"
#include "platform/message_box.h"
#include "platform/tick.h"
#include "viewer/clipboard_formats.h"
#include "viewer/dib_image.h"
#include "viewer/frame.h"
#include "viewer/help_window.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"
#include "viewer/view_path.h"
#include "viewer/viewer_services.h"
#include "viewer/viewer_texts.h"

namespace {

int ShiftForZoom(int zoom) {
  return zoom == zoomHalf ? 1 : zoom == zoomQuarter ? 2 : 0;
}

void BitmapOpenFailed() {
  lm_message_box(kBitmapOpenFailed, kAppName, LM_MB_OK);
}

enum class Format { kNone, kBmp, kJpeg, kPcd, kGif, kMovie, kProjector };

struct ExtensionRule {
  const char* prefix;
  Format format;
};
// Tried in order; an extension matches when it begins with the prefix.
constexpr ExtensionRule kExtensionRules[] = {
    {".bmp", Format::kBmp},   {".dib", Format::kBmp},   {".jpg", Format::kJpeg},
    {".jp", Format::kJpeg},   {".pcd", Format::kPcd},   {".gif", Format::kGif},
    {".dir", Format::kMovie}, {".dxr", Format::kMovie}, {".exe", Format::kProjector},
};

Format FormatOf(const std::string& path) {
  const std::string ext = AsciiLower(PathExtension(path));
  for (const auto& r : kExtensionRules)
    if (ext.rfind(r.prefix, 0) == 0) return r.format;
  return Format::kNone;
}

}  // namespace

TBmpViewWindow::TBmpViewWindow(ViewerServices* services)
    : services_(services ? services : &DesktopServices()) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
          qOverload<>(&QWidget::update));
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
          qOverload<>(&QWidget::update));

  GifLibrary = LoadGifLibrary(ProgramDir);
  Printer = std::make_unique<QPrinter>();
  const QScreen* screen = QGuiApplication::primaryScreen();
  ScreenBitsPerPixel = screen ? screen->depth() : 24;
  Settings = LoadViewSettings(IniFilePath);
  Settings.JpegQuality = std::clamp(Settings.JpegQuality, 0, 100);
  ApplyMovieMinimumSize();
  SetImageCaption(nullptr);
  if (QClipboard* clip = QGuiApplication::clipboard())
    connect(clip, &QClipboard::dataChanged, this, &TBmpViewWindow::CommandStateChanged);
}

TBmpViewWindow::~TBmpViewWindow() {
  if (GifLibrary) UnloadGifLibrary();
  DeleteBrowseDialog();
}

void TBmpViewWindow::ApplyMovieMinimumSize() {
  CastMinWidth = static_cast<uint16_t>(Settings.DxrWidth);
  CastMinHeight = static_cast<uint16_t>(Settings.DxrHeight);
}

void TBmpViewWindow::SetServices(ViewerServices* services) {
  services_ = services ? services : &DesktopServices();
}

void TBmpViewWindow::SetupWindow() {
  if (TryHandOver()) return;
  if (!CmdLineFile.empty()) PostUserMessage(this, UM_OPENCMDFILE);
}

bool TBmpViewWindow::CanClose() {
  if (BrowseDlg) return false;
  if (HelpOpened && help_) help_->Quit();
  return true;
}

QWidget* TBmpViewWindow::Frame() const {
  return parentWidget() ? window() : nullptr;
}

QPoint TBmpViewWindow::ScrollPos() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint TBmpViewWindow::DisplayPoint(const QPoint& client) const {
  return client + ScrollPos();
}

// ---- Opening and adopting ---------------------------------------------------------------------

void TBmpViewWindow::OpenImageFile(const std::string& path) {
  const Format format = FormatOf(path);
  if (format == Format::kNone || (format == Format::kGif && !GifLibraryLoaded)) return;
  ++opening_;
  switch (format) {
    case Format::kBmp:
      LoadBmp(path);
      break;
    case Format::kJpeg:
      LoadJpeg(path);
      break;
    case Format::kPcd:
      LoadPcd(path);
      break;
    case Format::kGif:
      LoadGif(path);
      break;
    case Format::kMovie:
      LoadMovie(path);
      break;
    case Format::kProjector:
      LoadProjector(path);
      break;
    case Format::kNone:
      break;
  }
  SetImageCaption(AsciiLower(path).c_str());
  viewport()->update();
  --opening_;
}

void TBmpViewWindow::LoadBmp(const std::string& path) {
  WaitCursor wait;
  auto dib = std::make_unique<TDib>(path);
  if (!dib->IsOk()) {
    BitmapOpenFailed();
    return;
  }
  if (ScreenBitsPerPixel <= 8 && (dib->BitsPerPixel() == 24 || dib->BitsPerPixel() == 0)) {
    if (ReduceTo256(*dib, DibHandle) != 1) return;
    DropStaleView();
    dib = std::make_unique<TDib>(DibHandle.get(), false);
    if (!dib->IsOk()) {
      BitmapOpenFailed();
      return;
    }
  }
  FitFrameToImage(dib->Width(), dib->Height(), ZoomMode);
  InstallDib(std::move(dib));
}

void TBmpViewWindow::LoadJpeg(const std::string& path) {
  WaitCursor wait;
  ReadJpegFile(path, DibHandle, kJpegViewer, ScreenBitsPerPixel);
  if (AdoptDibHandle()) SetImageCaption(AsciiLower(path).c_str());
}

void TBmpViewWindow::LoadGif(const std::string& path) {
  WaitCursor wait;
  LoadGifFile(path, DibHandle, 0);
  if (AdoptDibHandle()) SetImageCaption(AsciiLower(path).c_str());
}

void TBmpViewWindow::LoadPcd(const std::string& path) {
  WaitCursor wait;
  if (ReadPcdFile(path, DibHandle, Settings.PcdSize, 0) != 0 && AdoptDibHandle())
    SetImageCaption(AsciiLower(path).c_str());
}

void TBmpViewWindow::DropStaleView() {
  // A producer that stored a new block freed the one the current view looked at.
  if (!Dib || !view_block_ || view_block_ == DibHandle.get()) return;
  Dib.reset();
  Bitmap = QPixmap();
  scaled_ = QPixmap();
  Palette.clear();
  HasPalette = false;
  view_block_ = nullptr;
}

bool TBmpViewWindow::AdoptDibHandle() {
  DropStaleView();
  if (!DibHandle) return false;
  auto view = std::make_unique<TDib>(DibHandle.get(), false);
  if (!view->IsOk()) {
    BitmapOpenFailed();
    return false;
  }
  if (ScreenBitsPerPixel <= 8 && (view->NumColors() == 0 || view->NumColors() > 256)) {
    if (ReduceTo256(*view, DibHandle) != 1) {
      BitmapOpenFailed();
      return false;
    }
    DropStaleView();
    view = std::make_unique<TDib>(DibHandle.get(), false);
    if (!view->IsOk()) {
      BitmapOpenFailed();
      return false;
    }
  }
  FitFrameToImage(view->Width(), view->Height(), ZoomMode);
  if (!InstallDib(std::move(view))) return false;
  viewport()->update();
  return true;
}

bool TBmpViewWindow::InstallDib(std::unique_ptr<TDib> dib) {
  const QImage picture = DibToImage(*dib);
  QPixmap bitmap = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
  if (bitmap.isNull()) {
    BitmapOpenFailed();
    return false;
  }
  Palette = DibColorTable(*dib);
  HasPalette = true;  // a true-colour image gets the default palette
  Bitmap = std::move(bitmap);
  scaled_ = QPixmap();
  Dib = std::move(dib);
  view_block_ = Dib->Handle() == DibHandle.get() ? Dib->Handle() : nullptr;
  ImageWidth = Dib->Width();
  ImageHeight = Dib->Height();
  RealizeImagePalette(true);
  UpdateScroller();
  emit CommandStateChanged();
  return true;
}

void TBmpViewWindow::ReleaseImage() {
  Bitmap = QPixmap();
  scaled_ = QPixmap();
  Palette.clear();
  HasPalette = false;
  Dib.reset();
  view_block_ = nullptr;
  DibHandle.reset();
  emit CommandStateChanged();
}

void TBmpViewWindow::SetImageCaption(const char* name) {
  ImageName = name ? name : kUntitledName;
  std::string caption = std::string(kAppName) + " - " + ImageName;
  if (Dib) {
    char size[64];
    std::snprintf(size, sizeof size, "(%u*%u,", static_cast<unsigned>(ImageWidth & 0xFFFF),
                  static_cast<unsigned>(ImageHeight & 0xFFFF));
    caption += size;
    const uint32_t colors = Dib->BitsPerPixel() <= 8 ? Dib->NumColors() : 0;
    if (colors >= 1 && colors <= 256) {
      std::snprintf(size, sizeof size, "%u色)", colors);
      caption += size;
    } else {
      caption += kFullColorSuffix;
    }
  }
  if (QWidget* frame = Frame()) frame->setWindowTitle(QString::fromStdString(caption));
}

bool TBmpViewWindow::RealizeImagePalette(bool invalidate) {
  // The screen is true colour: nothing to realise, but the answer says whether a palette exists.
  if (!HasPalette) return false;
  if (invalidate) viewport()->update();
  return true;
}

// ---- Frame size and scrolling -----------------------------------------------------------------

void TBmpViewWindow::FitFrameToImage(int width, int height, int zoom) {
  FitPending = 1;
  const int shift = ShiftForZoom(zoom);
  const int w = (width & 0xFFFF) >> shift;
  const int h = (height & 0xFFFF) >> shift;
  QWidget* frame = Frame();
  if (!frame) return;
  const QScreen* screen = frame->screen();
  const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 65535, 65535);
  const QSize decorations = frame->frameGeometry().size() - frame->size();
  // The frame keeps its decorations; only the viewer's visible area changes. Like the window
  // system, the frame never grows beyond the screen. The bars and menu may just have come back:
  // their room is measured once the frame's layout has placed them, and scroll bars shown now
  // are not decorations (they go when the picture fits).
  if (frame->layout()) frame->layout()->activate();
  auto resize_for = [&](int extra_w, int extra_h) {
    const QSize client = size();
    const QSize wanted(frame->width() - client.width() + w + extra_w,
                       frame->height() - client.height() + h + extra_h);
    frame->resize(wanted.boundedTo(desktop.size() - decorations));
    return wanted + decorations;
  };
  const QSize wanted = resize_for(0, 0);
  int allow_w = 0, allow_h = 0;
  if (wanted.width() > desktop.width()) {
    FitPending = 0;
    allow_h = horizontalScrollBar()->sizeHint().height();
  }
  if (wanted.height() > desktop.height()) {
    FitPending = 0;
    allow_w = verticalScrollBar()->sizeHint().width();
  }
  if (viewport()->size() != QSize(w, h) || allow_w || allow_h) resize_for(allow_w, allow_h);
  // A frame held at its minimum or at the screen's size gets no resize event; the scroller
  // must still follow, or a small picture would be stretched over the larger client area.
  UpdateScroller();
}

void TBmpViewWindow::UpdateScroller() {
  QScrollBar* hbar = horizontalScrollBar();
  QScrollBar* vbar = verticalScrollBar();
  int hrange = 0, vrange = 0;
  if (FitPending) {
    FitPending = 0;
  } else {
    const int shift = ShiftForZoom(ZoomMode);
    const int w = (ImageWidth & 0xFFFF) >> shift;
    const int h = (ImageHeight & 0xFFFF) >> shift;
    // Measured against the visible area the bars leave, so that the far edges can be scrolled
    // into view; a bar shown for an earlier size must not keep itself needed.
    const QSize client = ClientFor(w, h);
    hrange = std::max(0, w - client.width());
    vrange = std::max(0, h - client.height());
    if (hrange <= 2 && vrange <= 2) hrange = vrange = 0;
  }
  hbar->setRange(0, hrange);
  vbar->setRange(0, vrange);
  hbar->setPageStep(hrange / 10 ? hrange / 10 : std::max(1, hrange));
  vbar->setPageStep(vrange / 10 ? vrange / 10 : std::max(1, vrange));
  hbar->setValue(0);
  vbar->setValue(0);
  viewport()->update();
}

QSize TBmpViewWindow::ClientFor(int w, int h) const {
  const QSize room = maximumViewportSize();
  const int bar_w = verticalScrollBar()->sizeHint().width();
  const int bar_h = horizontalScrollBar()->sizeHint().height();
  bool need_h = w > room.width(), need_v = h > room.height();
  if (need_h && !need_v) need_v = h > room.height() - bar_h;
  if (need_v && !need_h) need_h = w > room.width() - bar_w;
  return {room.width() - (need_v ? bar_w : 0), room.height() - (need_h ? bar_h : 0)};
}

void TBmpViewWindow::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  QWidget* frame = Frame();
  if (frame && frame->isMinimized()) return;
  UpdateScroller();
}

// ---- Painting ---------------------------------------------------------------------------------

const QPixmap& TBmpViewWindow::ScaledBitmap(QSize size) const {
  if (size == Bitmap.size()) return Bitmap;
  if (scaled_.size() != size)
    scaled_ = Bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return scaled_;
}

void TBmpViewWindow::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QBrush background = palette().brush(QPalette::Base);
  const QPoint scroll = ScrollPos();
  p.translate(-scroll);
  const QRect client(scroll, viewport()->size());
  if (Bitmap.isNull()) {
    p.fillRect(client, background);
  } else if (FitPending) {
    if (!client.isEmpty()) p.drawPixmap(client.topLeft(), ScaledBitmap(client.size()));
  } else {
    const int shift = ShiftForZoom(ZoomMode);
    const QSize drawn(ImageWidth >> shift, ImageHeight >> shift);
    if (!drawn.isEmpty()) p.drawPixmap(0, 0, ScaledBitmap(drawn));
    const int right = std::max(drawn.width(), client.left());
    const int below = std::max(drawn.height(), client.top());
    p.fillRect(QRect(QPoint(right, client.top()), client.bottomRight()), background);
    p.fillRect(QRect(QPoint(client.left(), below), client.bottomRight()), background);
  }
  DrawBand(p);
}

void TBmpViewWindow::DrawBand(QPainter& p) const {
  if (BandCorner.isNull()) return;
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(QColor(128, 128, 128), 1));
  const QPoint s = BandStart, c = BandCorner;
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
  switch (message) {
    case UM_NEXTIMAGE:
      NavCommand = navNext;
      break;
    case UM_PREVIMAGE:
      NavCommand = navPrev;
      break;
    case UM_CLOSEBROWSE:
      NavCommand = navClose;
      break;
    case UM_OPENCMDFILE:
      OpenImageFile(CmdLineFile);
      break;
    case UM_RUNSLIDESHOW:
      CmSlideShow();
      break;
    case UM_GOTOIMAGE:
      GotoIndex = static_cast<int32_t>(wparam);
      NavCommand = navGoto;
      break;
    case UM_QUITBROWSE:
      NavCommand = navClose;
      ProjectorScan = 0;
      break;
    case UM_OPENSENTFILE:
      OpenSentFile();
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
  if (!HandleBrowseKey(e)) QAbstractScrollArea::keyPressEvent(e);
}

void TBmpViewWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TBmpViewWindow::dropEvent(QDropEvent* e) {
  QStringList files;
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  if (files.isEmpty()) return;
  e->acceptProposedAction();
  DropFiles(files);
}

// ---- Command table ----------------------------------------------------------------------------

void TBmpViewWindow::Command(int id) {
  switch (id) {
    case CM_IMAGEOPEN:
      CmImageOpen();
      break;
    case CM_IMAGESAVEAS:
      CmImageSaveAs();
      break;
    case CM_IMAGECONVERT:
      CmImageConvert();
      break;
    case CM_IMAGECLOSE:
    case CM_CLEARSCREEN:
      CmImageClose();
      break;
    case CM_CROP:
      CmCrop();
      break;
    case CM_ZOOMFULL:
      CmZoom(zoomFull);
      break;
    case CM_ZOOMHALF:
      CmZoom(zoomHalf);
      break;
    case CM_ZOOMQUARTER:
      CmZoom(zoomQuarter);
      break;
    case CM_HELPCONTENTS:
      CmHelp(false);
      break;
    case CM_HELPONHELP:
      CmHelp(true);
      break;
    case CM_ABOUT:
      CmAbout();
      break;
    case CM_PALETTEOUT:
      CmPaletteOut();
      break;
    case CM_FITWINDOW:
      CmFitWindow();
      break;
    case CM_SLIDESHOW:
      CmSlideShow();
      break;
    case CM_SLIDESETTINGS:
      CmSlideSettings();
      break;
    case CM_SETTINGS:
      CmSettings();
      break;
    case CM_PRINT:
      CmPrint();
      break;
    case CM_PRINTERSETUP:
      CmPrinterSetup();
      break;
    case CM_COPY:
      CmCopy();
      break;
    case CM_PASTE:
      CmPaste();
      break;
    case CM_ROTATERIGHT:
      CmRotate(0);
      break;
    case CM_ROTATELEFT:
      CmRotate(2);
      break;
    case CM_ROTATE180:
      CmRotate(1);
      break;
    default:
      break;
  }
  emit CommandStateChanged();
}

bool TBmpViewWindow::CommandEnabled(int id) const {
  switch (id) {
    case CM_IMAGESAVEAS:
    case CM_PRINT:
    case CM_IMAGECLOSE:
    case CM_FITWINDOW:
    case CM_CLEARSCREEN:
    case CM_COPY:
    case CM_ROTATERIGHT:
    case CM_ROTATELEFT:
    case CM_ROTATE180:
    case CM_PALETTEOUT:
    case CM_ZOOMFULL:
    case CM_ZOOMHALF:
    case CM_ZOOMQUARTER:
      return Dib != nullptr;
    case CM_PASTE:
      return ClipboardHasPicture();
    case CM_CROP:
      return !BandEnd.isNull();
    default:
      return true;
  }
}

bool TBmpViewWindow::CommandChecked(int id) const {
  switch (id) {
    case CM_ZOOMFULL:
      return ZoomMode == zoomFull;
    case CM_ZOOMHALF:
      return ZoomMode == zoomHalf;
    case CM_ZOOMQUARTER:
      return ZoomMode == zoomQuarter;
    default:
      return false;
  }
}
