// TBmpViewWindow: the frame's client. Shows the document's picture at 1:1, 1/2 or 1/4 with
// scroll bars, takes the mouse and keys, and runs the commands; the picture itself lives in
// its ViewerDocument and the state of browsing in its BrowseSession.
#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>

#include "image/file_kind.h"
#include "settings/view_settings.h"
#include "viewer/browse_session.h"
#include "viewer/command_ids.h"
#include "viewer/gif_playback.h"
#include "viewer/viewer_document.h"

class EarlyRead;
class TSheetWindow;
struct SheetItem;
class QPrinter;
class TWindowPrintout;
class THelpWindow;
class ViewerServices;

// The selection rubber band: armed by the right button, drawn with the left.
struct BandState {
  int32_t CropArmed = 0, Dragging = 0;
  QPoint BandStart, BandEnd, BandCorner;  // display coordinates; BandEnd null until released
};

class TBmpViewWindow : public QAbstractScrollArea, private BrowseView {
  Q_OBJECT

 public:
  // `services` (not owned) stands in for the dialogs and the printer set-up; null: the desktop's.
  explicit TBmpViewWindow(ViewerServices* services = nullptr);
  ~TBmpViewWindow() override;

  // Set-up once the frame exists: the hand-over to a running copy, or the command-line file.
  void SetupWindow();
  // Gives the frame the size a picture of `width` x `height` will take before the picture is
  // in, so that a frame shown now is not resized when it comes.
  void FitFrameAhead(uint32_t width, uint32_t height) {
    FitFrameToImage(static_cast<int>(width), static_cast<int>(height), zoom_mode_);
  }
  // False while browsing; closes the help window that the help commands opened.
  bool CanClose();

  void OpenImageFile(const std::string& path) override;
  // The read ahead the command-line file is taken from (the program's own unless told).
  void UseEarlyRead(EarlyRead& read) { early_read_ = &read; }
  // Whether the command-line photo is shown from the rows read so far, not yet adopted.
  bool Arriving() const { return arrival_ != nullptr; }
  // `name` null gives "(無題)".
  void SetImageCaption(const char* name);
  // The caption again for the current picture (its size after a turn or a cut).
  void RefreshCaption();
  void ReleaseImage();

  // Commands of the menu and toolbar, their enabling and check marks.
  void Command(int id);
  bool CommandEnabled(int id) const;
  bool CommandChecked(int id) const;
  // The user messages UM_* (sent or posted as UserMessageEvent).
  void HandleUserMessage(int message, uintptr_t wparam);

  const ViewerDocument& Document() const override { return doc_; }
  const TDib* CurrentDib() const { return doc_.Dib(); }
  // The animated GIF being played, when the current picture is one.
  const GifPlayback& Playback() const { return playback_; }
  BrowseSession& Session() { return session_; }
  const BrowseSession& Session() const { return session_; }
  // The options in use; the settings dialogs and tests change them here.
  TViewSettings& Settings() { return settings_; }
  const BandState& Band() const { return band_; }
  int32_t ZoomMode() const { return zoom_mode_; }
  int32_t FitPending() const { return fit_pending_; }
  int32_t HelpOpened() const { return help_opened_; }
  uint16_t PaletteSize() const { return static_cast<uint16_t>(palette_.size()); }
  QPrinter* PrinterObject() const { return printer_.get(); }
  TSheetWindow* SheetWindow() const { return sheet_.get(); }
  void SetServices(ViewerServices* services);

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
  // BrowseView.
  QWidget* Widget() override { return this; }
  const TViewSettings& ViewSettings() const override { return settings_; }
  void ShowPicture(DibSlot&& picture, const std::string& name) override;
  void KeepAlpha(std::vector<uint8_t> plane) override;
  void RefitFrame() override;

  QWidget* Frame() const;
  QPoint ScrollPos() const;
  QPoint DisplayPoint(const QPoint& client) const;
  // The visible area for a picture of w x h: the whole area less the scroll bars it needs.
  QSize ClientFor(int w, int h) const;
  void DrawBand(class QPainter& p) const;

  // The command-line photo shown as its rows come in while the read ahead runs (false: there
  // is no such read to show); the read's end opens the file as usual (view_arrival.cpp).
  bool ShowArriving(const std::string& path);
  void ArrivalEnded();
  // Stops showing the arriving photo; every other picture change comes through here first.
  void DropArrival();
  // The rows of the picture painted as `picture` (the part `part` of it) that are in.
  QRect RowsIn(const TDib& dib, const QRect& picture, const QRect& part);

  // A picture file of `kind`: true when it became the current picture; a failure is reported.
  bool OpenStill(FileKind kind, const std::string& path);
  // A GIF of two or more frames becomes the current picture and plays (gif_playback.cpp); false
  // for any other file, which then opens as a still.
  bool OpenAnimation(const std::string& path);
  // Space, "." and ",": true when the key went to the animation.
  bool AnimationKey(int key);
  // Repaints what shows of `area`, in picture coordinates.
  void RepaintPictureArea(const QRect& area);
  // Shows what the document adopted: frame size, scroller, repaint.
  bool AdoptDib(bool adopted);
  // The acceptor of the document: whether the screen can show a picture about to become
  // current; keeps its colour table for painting.
  bool AcceptPicture(const TDib& dib);
  void FitFrameToImage(int width, int height, int zoom);
  void UpdateScroller();
  bool RealizeImagePalette(bool invalidate);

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
  void PrintToPdf(const TWindowPrintout& printout);
  void CmPrinterSetup();
  void CmHelp(bool on_help);
  void CmAbout();
  void EraseBand();

  // Entry points of the features that come with the settings, conversion and slide-show
  // modules (browse_hooks.cpp).
  void CmImageConvert();
  void CmSlideShow();
  void CmSlideSettings();
  void CmSettings();
  // The sheet of the file shown (view_sheet.cpp): opened by CM_SHEET, following every open.
  void CmSheet();
  void SheetFollows(const std::string& path);
  void SheetPicked(const SheetItem& item);

  // Band movement while the left button is held (also scrolls when the mouse leaves).
  void DragBandTo(const QPoint& client);

  ViewerServices* services_;
  ViewerDocument doc_;
  GifPlayback playback_{doc_};
  BrowseSession session_{*this};
  TViewSettings settings_;
  BandState band_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<THelpWindow> help_;
  std::unique_ptr<TSheetWindow> sheet_;
  std::string sheet_file_;   // the file the sheet lists: the last one opened
  QList<uint32_t> palette_;  // colour table of the current picture (ARGB), empty for none
  bool has_palette_ = false;
  int32_t fit_pending_ = 0;
  int32_t zoom_mode_ = zoomFull;
  int32_t help_opened_ = 0;
  bool gif_library_ = false;
  EarlyRead* early_read_;
  LmHandle arrival_ = nullptr;     // the block of the arriving photo, owned by the read
  QList<uint32_t> arrival_table_;  // its colour table
};
