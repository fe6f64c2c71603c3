// The commands of the viewer window and their table: open, save, close, palette output, fit,
// zoom, rotate, crop, printing, help and the About box.
#include <QPrinter>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "image/gif_library.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "movie/cast_bitmap.h"
#include "platform/install_dirs.h"
#include "platform/message_box.h"
#include "platform/tick.h"
#include "platform/translate.h"
#include "resources/string_table.h"
#include "viewer/about_dlg.h"
#include "viewer/clipboard_formats.h"
#include "viewer/help_window.h"
#include "viewer/printout.h"
#include "viewer/program_values.h"
#include "viewer/view_path.h"
#include "viewer/view_window.h"
#include "viewer/viewer_services.h"
#include "viewer/viewer_texts.h"

namespace {

void NoImageData(const char* caption) {
  lm_message_box(kNoImageData, caption, LM_MB_OK);
}

}  // namespace

// Finds the id in the table and runs its method. An id without a row runs nothing, but the signal
// below is sent all the same.
void TBmpViewWindow::Command(int id) {
  struct Entry {
    int id;
    void (*run)(TBmpViewWindow&);
  };
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be
  // constexpr. A new command that needs a picture also belongs in the list in CommandEnabled.
  static constexpr Entry kCommands[] = {
      {CM_IMAGEOPEN, [](TBmpViewWindow& w) { w.CmImageOpen(); }},
      {CM_IMAGESAVEAS, [](TBmpViewWindow& w) { w.CmImageSaveAs(); }},
      {CM_IMAGECONVERT, [](TBmpViewWindow& w) { w.CmImageConvert(); }},
      {CM_IMAGECLOSE, [](TBmpViewWindow& w) { w.CmImageClose(); }},
      {CM_CLEARSCREEN, [](TBmpViewWindow& w) { w.CmImageClose(); }},
      {CM_CROP, [](TBmpViewWindow& w) { w.CmCrop(); }},
      {CM_ZOOMFULL, [](TBmpViewWindow& w) { w.CmZoom(zoomFull); }},
      {CM_ZOOMHALF, [](TBmpViewWindow& w) { w.CmZoom(zoomHalf); }},
      {CM_ZOOMQUARTER, [](TBmpViewWindow& w) { w.CmZoom(zoomQuarter); }},
      {CM_HELPCONTENTS, [](TBmpViewWindow& w) { w.CmHelp(false); }},
      {CM_HELPONHELP, [](TBmpViewWindow& w) { w.CmHelp(true); }},
      {CM_ABOUT, [](TBmpViewWindow& w) { w.CmAbout(); }},
      {CM_PALETTEOUT, [](TBmpViewWindow& w) { w.CmPaletteOut(); }},
      {CM_FITWINDOW, [](TBmpViewWindow& w) { w.CmFitWindow(); }},
      {CM_SLIDESHOW, [](TBmpViewWindow& w) { w.CmSlideShow(); }},
      {CM_SLIDESETTINGS, [](TBmpViewWindow& w) { w.CmSlideSettings(); }},
      {CM_SETTINGS, [](TBmpViewWindow& w) { w.CmSettings(); }},
      {CM_PRINT, [](TBmpViewWindow& w) { w.CmPrint(); }},
      {CM_PRINTERSETUP, [](TBmpViewWindow& w) { w.CmPrinterSetup(); }},
      {CM_COPY, [](TBmpViewWindow& w) { w.CmCopy(); }},
      {CM_PASTE, [](TBmpViewWindow& w) { w.CmPaste(); }},
      {CM_ROTATERIGHT, [](TBmpViewWindow& w) { w.CmRotate(0); }},
      {CM_ROTATELEFT, [](TBmpViewWindow& w) { w.CmRotate(2); }},
      {CM_ROTATE180, [](TBmpViewWindow& w) { w.CmRotate(1); }},
      {CM_SHEET, [](TBmpViewWindow& w) { w.CmSheet(); }},
  };
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                               [id](const Entry& e) { return e.id == id; });
  if (it != std::end(kCommands)) it->run(*this);
  // Sent after the command has run, so whoever listens and asks CommandEnabled or CommandChecked
  // sees the new state.
  emit CommandStateChanged();
}

// Answers by three tests: a picture for the listed ids, clipboard contents for paste, a finished
// band for crop. Every other id counts as enabled, including one that Command does not know.
bool TBmpViewWindow::CommandEnabled(int id) const {
  // The commands that need a picture.
  static constexpr int kNeedPicture[] = {
      CM_IMAGESAVEAS, CM_PRINT,       CM_IMAGECLOSE,  CM_FITWINDOW, CM_CLEARSCREEN,
      CM_COPY,        CM_ROTATERIGHT, CM_ROTATELEFT,  CM_ROTATE180, CM_PALETTEOUT,
      CM_ZOOMFULL,    CM_ZOOMHALF,    CM_ZOOMQUARTER,
  };
  if (std::find(std::begin(kNeedPicture), std::end(kNeedPicture), id) != std::end(kNeedPicture))
    return !doc_.Empty();
  if (id == CM_PASTE) return ClipboardHasPicture();
  // BandEnd is null while the band is armed or being dragged, so crop becomes available only after
  // the button is released.
  if (id == CM_CROP) return !band_.BandEnd.isNull();
  return true;
}

// The three zoom commands act as one choice, as they are compared with the single zoom_mode_ that
// CmZoom sets. Other ids are never checked.
bool TBmpViewWindow::CommandChecked(int id) const {
  return (id == CM_ZOOMFULL && zoom_mode_ == zoomFull) ||
         (id == CM_ZOOMHALF && zoom_mode_ == zoomHalf) ||
         (id == CM_ZOOMQUARTER && zoom_mode_ == zoomQuarter);
}

void TBmpViewWindow::CmImageOpen() {
  FileDialogRequest request;
  if (GifLibraryLoaded)
    request.filters = kOpenFiltersWithGif;
  else
    request.filters = kOpenFiltersWithoutGif;
  const DialogStart start = OpenDialogStart(doc_.Name(), LastFileName);
  request.folder = start.folder;
  request.name = start.name;
  request.default_ext = kOpenDefaultExt;
  std::string chosen;
  if (!services_->ChooseFile(this, request, chosen)) return;
  // Kept before the file is opened, so a file that then fails to open still guides the next
  // dialog.
  LastFileName = chosen;
  WaitCursor wait;
  OpenImageFile(chosen);
}

void TBmpViewWindow::CmImageSaveAs() {
  const TDib* dib = doc_.Dib();
  if (!dib) return NoImageData(kCaptionError);
  const DialogStart start = SaveDialogStart(doc_.Name(), LastFileName, Tr(kNeutralSaveName));
  FileDialogRequest request;
  request.filters = kSaveFilters;
  request.folder = start.folder;
  request.name = start.name;
  request.save = true;
  std::string chosen;
  if (!services_->ChooseFile(this, request, chosen)) return;
  LastFileName = chosen;  // the last folder used
  WaitCursor wait;
  // Lower case makes ".JPG" and ".jpg" equal. The tests below compare only the start of the
  // extension, so ".jp" covers both ".jpg" and ".jpeg".
  const std::string ext = AsciiLower(PathExtension(chosen));
  if (ext.rfind(".jp", 0) == 0) {
    WriteJpegFile(*dib, chosen, {settings_.JpegQuality, settings_.ProgressiveJpeg});
  } else if (ext.rfind(".bmp", 0) == 0) {
    if (!dib->WriteFile(chosen)) lm_message_box(kCannotOpenFile, kCaptionError, LM_MB_OK);
  } else if (ext.rfind(".png", 0) == 0) {
    // A movie member's mask goes with it.
    const uint8_t* alpha = doc_.Alpha().empty() ? nullptr : doc_.Alpha().data();
    if (!WritePngFile(*dib, chosen, alpha))
      lm_message_box(kCannotOpenFile, kCaptionError, LM_MB_OK);
  } else {
    // A missing or unknown extension writes nothing; no format is chosen in its place.
    // LastFileName has already taken the name by then.
    lm_message_box(kWrongExtension, kCaptionInputError, LM_MB_OK);
  }
}

// Also serves CM_CLEARSCREEN. ReleaseImage drops a picture still arriving as well as the
// document's own, and EraseBand disables crop, whose points would belong to no picture.
void TBmpViewWindow::CmImageClose() {
  ReleaseImage();
  EraseBand();
  SetImageCaption(nullptr);  // no file is shown any more
  viewport()->update();
}

void TBmpViewWindow::CmPaletteOut() {
  const TDib* dib = doc_.Dib();
  if (!dib) {
    lm_message_box(kNoImageFile, kCaptionErrorBang, LM_MB_ICONWARNING);
    return;
  }
  // An installed copy writes it to the user's folder, where the movie decoder looks next.
  const std::string path = ProgramFileForWriting(ProgramDir, kPaletteFileName);
  // Opening with "wb" empties an existing file at once, before the table is written.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    lm_message_box(kCannotOpenFileKana, kCaptionError, LM_MB_OK);
    return;
  }
  // Zeroed and written whole, so the file has the same size for any picture: one with 16 colours
  // fills 16 entries and leaves 240 at zero.
  RgbQuad table[256] = {};
  // Above 8 bits no colours are copied and the file holds only zeros. The limit of 256 keeps a
  // larger colour count from running past the table.
  const uint32_t n = dib->BitsPerPixel() <= 8 ? std::min<uint32_t>(dib->NumColors(), 256) : 0;
  for (uint32_t i = 0; i < n; ++i) table[i] = dib->Colors()[i];
  // The whole table counts as one item, so the result is 1 only when all of it was taken.
  const bool written = std::fwrite(table, sizeof table, 1, f) == 1;
  // fclose stands first so that the file is closed even after a failed write. Its own result
  // matters too, since buffered data may reach the disk only now.
  if (std::fclose(f) != 0 || !written) lm_message_box(kCannotOpenFileKana, kCaptionError, LM_MB_OK);
}

void TBmpViewWindow::CmFitWindow() {
  // Set before the test for a picture, so the wish is recorded even while the document is empty.
  fit_pending_ = 1;
  if (doc_.Empty()) return;
  FitFrameToImage(doc_.ImageWidth(), doc_.ImageHeight(), zoom_mode_);
  // False asks for no repaint here, as the next line requests one anyway.
  RealizeImagePalette(false);
  viewport()->update();
}

// The mode outlasts the picture: AdoptDib uses it again to fit the frame to each later one.
void TBmpViewWindow::CmZoom(int zoom) {
  zoom_mode_ = zoom;
  RefitFrame();
}

// The command table passes 0 for a right turn, 1 for 180 degrees and 2 for a left turn.
void TBmpViewWindow::CmRotate(int kind) {
  if (doc_.Empty()) return NoImageData(kCaptionError);
  // The document is told the screen depth before it makes a new picture, as is done when a file is
  // opened.
  doc_.SetScreenBits(ScreenBitsPerPixel);
  if (AdoptDib(doc_.Rotate(kind))) RefreshCaption();
}

void TBmpViewWindow::CmCrop() {
  if (doc_.Empty()) return;
  doc_.SetScreenBits(ScreenBitsPerPixel);
  const BandState& b = band_;
  // The points go over as the mouse handlers stored them, together with the zoom mode they were
  // taken in. The band is erased only after success, so a failed crop leaves the selection
  // standing.
  if (AdoptDib(
          doc_.Crop(b.BandStart.x(), b.BandStart.y(), b.BandEnd.x(), b.BandEnd.y(), zoom_mode_))) {
    EraseBand();
    RefreshCaption();
  }
}

void TBmpViewWindow::CmPrint() {
  if (doc_.Empty()) return NoImageData(kCaptionWarning);
  // PrintToPdf uses printer_ without a test of its own and relies on this one.
  if (!printer_) return;
  TWindowPrintout printout(doc_.Name(), this, doc_.Dib());
  printout.SetBanding(false);
  if (PrinterMissing(*printer_)) return PrintToPdf(printout);
  PrintWithoutDialog(*printer_, printout, this);
}

// With no printer the page goes to a PDF file, on the paper of the printer set-up.
void TBmpViewWindow::PrintToPdf(const TWindowPrintout& printout) {
  const std::string question =
      std::string(Tr(ResourceString(IDS_PRN_NODEFAULT))) + Tr(kPrintToPdfQuestion);
  if (lm_message_box(question.c_str(), ResourceString(IDS_PRN_CAPTION),
                     LM_MB_YESNO | LM_MB_ICONQUESTION) != LM_IDYES)
    return;
  const DialogStart start = SaveDialogStart(doc_.Name(), LastFileName, Tr(kNeutralSaveName));
  FileDialogRequest request;
  request.filters = kPdfFilters;
  request.folder = start.folder;
  request.name = PathStem(start.name) + ".pdf";
  request.default_ext = "pdf";
  request.save = true;
  request.title = Tr(kPrintToPdfTitle);
  std::string chosen;
  // Unlike Save As, this does not change LastFileName, so the PDF does not steer the next open or
  // save dialog.
  if (!services_->ChooseFile(this, request, chosen)) return;
  QPrinter pdf;
  // Set explicitly, so the output is PDF even if the chosen name has another extension.
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setPageLayout(printer_->pageLayout());
  pdf.setOutputFileName(QString::fromStdString(chosen));
  WaitCursor wait;
  PrintWithoutDialog(pdf, printout, this);
}

void TBmpViewWindow::CmPrinterSetup() {
  // Made on first use and then kept, so CmPrint and PrintToPdf work with what was set up here.
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  services_->PrinterSetup(this, *printer_);
}

void TBmpViewWindow::CmHelp(bool on_help) {
  // One help window is made at the first request and reused; help_opened_ holds the outcome of the
  // latest Show.
  if (!help_) help_ = std::make_unique<THelpWindow>();
  const HelpRequest request = on_help ? HelpRequest::kHelpOnHelp : HelpRequest::kContents;
  help_opened_ = help_->Show(HelpFilePath, request, Frame()) ? 1 : 0;
}

void TBmpViewWindow::CmAbout() {
  NesbarAboutDlg dialog(this);
  services_->RunModal(dialog);
}
