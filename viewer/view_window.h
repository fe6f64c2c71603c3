// TBmpViewWindow: the frame's client, owner of the one current image. Opens files by extension,
// adopts what the readers produce, paints at 1:1, 1/2 or 1/4 with scroll bars, runs the commands.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>

#include "image/dib.h"
#include "settings/view_settings.h"
#include "viewer/command_ids.h"

class QPrinter;
class QDialog;
class THelpWindow;
class TImgCont1Dlg;
class SlideViewWnd;
class ViewerServices;

class TBmpViewWindow : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // `services` (not owned) stands in for the dialogs and the printer set-up; null: the desktop's.
  explicit TBmpViewWindow(ViewerServices* services = nullptr);
  ~TBmpViewWindow() override;

  // Set-up once the frame exists: the hand-over to a running copy, or the command-line file.
  void SetupWindow();
  // False while browsing; closes the help window that the help commands opened.
  bool CanClose();

  void OpenImageFile(const std::string& path);
  // An open is under way (its message boxes and browse loops run events of their own).
  bool Opening() const { return opening_ > 0; }
  // Takes the block in DibHandle as the current image; true when one was installed.
  bool AdoptDibHandle();
  // Makes `dib` the current image: palette, device bitmap, size, scroller. False on failure.
  bool InstallDib(std::unique_ptr<TDib> dib);
  void FitFrameToImage(int width, int height, int zoom);
  void UpdateScroller();
  bool RealizeImagePalette(bool invalidate);
  // `name` null gives "(無題)".
  void SetImageCaption(const char* name);
  void ReleaseImage();

  // Commands of the menu and toolbar, their enabling and check marks.
  void Command(int id);
  bool CommandEnabled(int id) const;
  bool CommandChecked(int id) const;
  // The user messages UM_* (sent or posted as UserMessageEvent).
  void HandleUserMessage(int message, uintptr_t wparam);

  QPrinter* PrinterObject() const { return Printer.get(); }
  const QPixmap& DeviceBitmap() const { return Bitmap; }
  const TDib* CurrentDib() const { return Dib.get(); }
  void SetServices(ViewerServices* services);
  ViewerServices& Services() const { return *services_; }

  // State. The browsing, drop and dialog code of this module reads and writes it directly.
  std::string ImageName;
  std::unique_ptr<TDib> Dib;
  QPixmap Bitmap;           // made once per image from Dib and Palette; what is painted
  QList<uint32_t> Palette;  // colour table of the current image (ARGB), empty for none
  bool HasPalette = false;
  int32_t ImageWidth = 0, ImageHeight = 0;
  uint16_t PaletteSize = 0;
  int32_t FitPending = 0;
  int32_t ZoomMode = zoomFull;
  int32_t HelpOpened = 0;
  TViewSettings Settings;
  int32_t NavCommand = navNone;
  int32_t ProjectorScan = 0;
  int32_t GotoIndex = 0;
  int32_t DropActive = 0;
  std::unique_ptr<QPrinter> Printer;
  int32_t CropArmed = 0, Dragging = 0;
  QPoint BandStart, BandEnd, BandCorner;
  int32_t AutoShowRunning = 0;
  DibSlot DibHandle;
  SlideViewWnd* SlideWnd = nullptr;
  bool GifLibrary = false;
  TImgCont1Dlg* BrowseDlg = nullptr;

 signals:
  // The enabling or check state of some command may have changed.
  void CommandStateChanged();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  QWidget* Frame() const;
  QPoint ScrollPos() const;
  QPoint DisplayPoint(const QPoint& client) const;
  const QPixmap& ScaledBitmap(QSize size) const;
  // The visible area for a picture of w x h: the whole area less the scroll bars it needs.
  QSize ClientFor(int w, int h) const;
  void DrawBand(class QPainter& p) const;

  // Loaders by format.
  void LoadBmp(const std::string& path);
  void LoadJpeg(const std::string& path);
  void LoadGif(const std::string& path);
  void LoadPcd(const std::string& path);

  // Commands (view_commands.cpp, view_clipboard.cpp).
  void CmImageOpen();
  void CmImageSaveAs();
  void CmImageClose();
  void CmPaletteOut();
  void CmFitWindow();
  void CmZoom(int zoom);
  void CmRotate(int kind);
  void CmCrop();
  void CmCopy();
  void CmPaste();
  void CmPrint();
  void CmPrinterSetup();
  void CmHelp(bool on_help);
  void CmAbout();
  void EraseBand();

  // Extension points of the browsing, drop, hand-over and dialog features (browse_hooks.cpp).
  void LoadMovie(const std::string& path);
  void LoadProjector(const std::string& path);
  bool TryHandOver();
  bool HandleBrowseKey(QKeyEvent* e);
  bool HandleBrowseMouse(QMouseEvent* e);
  void DropFiles(const QStringList& files);
  void OpenSentFile();
  void CmImageConvert();
  void CmSlideShow();
  void CmSlideSettings();
  void CmSettings();

  void ApplyMovieMinimumSize();
  // Forgets the current image when its view's block was freed by a producer.
  void DropStaleView();
  void DeleteBrowseDialog();

  // Band movement while the left button is held (also scrolls when the mouse leaves).
  void DragBandTo(const QPoint& client);

  ViewerServices* services_;
  std::unique_ptr<THelpWindow> help_;
  mutable QPixmap scaled_;         // Bitmap at the last zoomed size painted
  LmHandle view_block_ = nullptr;  // the block of DibHandle that Dib views, if it is a view
  int opening_ = 0;                // depth of OpenImageFile calls under way
};
