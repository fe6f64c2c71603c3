// The commands of the viewer window: open, save, close, palette output, fit, zoom, rotate, crop,
// printing, help and the About box.
#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <memory>

#include "image/jpeg_file.h"
#include "image/pixel_ops.h"
#include "platform/message_box.h"
#include "platform/tick.h"
#include "viewer/about_dlg.h"
#include "viewer/help_window.h"
#include "viewer/printout.h"
#include "viewer/program_values.h"
#include "viewer/view_path.h"
#include "viewer/view_window.h"
#include "viewer/viewer_services.h"
#include "viewer/viewer_texts.h"

#include "image/gif_library.h"

namespace {

void NoImageData(const char* caption) {
  lm_message_box(kNoImageData, caption, LM_MB_OK);
}

}  // namespace

void TBmpViewWindow::CmImageOpen() {
  FileDialogRequest request;
  if (GifLibraryLoaded)
    request.filters = kOpenFiltersWithGif;
  else
    request.filters = kOpenFiltersWithoutGif;
  request.name = LastFileName;
  request.default_ext = kOpenDefaultExt;
  std::string chosen;
  if (!services_->ChooseFile(this, request, chosen)) return;
  LastFileName = chosen;
  WaitCursor wait;
  OpenImageFile(chosen);
}

void TBmpViewWindow::CmImageSaveAs() {
  if (!Dib) return NoImageData(kCaptionError);
  LastFileName = PathStem(ImageName) + ".jpg";
  FileDialogRequest request;
  request.filters = kSaveFilters;
  request.name = LastFileName;
  request.save = true;
  std::string chosen;
  if (!services_->ChooseFile(this, request, chosen)) return;
  WaitCursor wait;
  const std::string ext = AsciiLower(PathExtension(chosen));
  if (ext.rfind(".jp", 0) == 0) {
    const TViewSettings copy = Settings;
    WriteJpegFile(*Dib, chosen, copy);
  } else if (ext.rfind(".bmp", 0) == 0) {
    if (!Dib->WriteFile(chosen)) lm_message_box(kCannotOpenFile, kCaptionError, LM_MB_OK);
  } else {
    lm_message_box(kWrongExtension, kCaptionInputError, LM_MB_OK);
  }
}

void TBmpViewWindow::CmImageClose() {
  ReleaseImage();
  EraseBand();
  viewport()->update();
}

void TBmpViewWindow::CmPaletteOut() {
  if (!Dib) {
    lm_message_box(kNoImageFile, kCaptionErrorBang, LM_MB_ICONWARNING);
    return;
  }
  const std::string path = ProgramDir + kPaletteFileName;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    lm_message_box(kCannotOpenFileKana, kCaptionError, LM_MB_OK);
    return;
  }
  RgbQuad table[256] = {};
  const uint32_t n = Dib->BitsPerPixel() <= 8 ? std::min<uint32_t>(Dib->NumColors(), 256) : 0;
  for (uint32_t i = 0; i < n; ++i) table[i] = Dib->Colors()[i];
  const bool written = std::fwrite(table, sizeof table, 1, f) == 1;
  if (std::fclose(f) != 0 || !written) lm_message_box(kCannotOpenFileKana, kCaptionError, LM_MB_OK);
}

void TBmpViewWindow::CmFitWindow() {
  FitPending = 1;
  if (!Dib) return;
  FitFrameToImage(ImageWidth, ImageHeight, ZoomMode);
  RealizeImagePalette(false);
  viewport()->update();
}

void TBmpViewWindow::CmZoom(int zoom) {
  ZoomMode = zoom;
  if (!Dib) return;
  FitFrameToImage(ImageWidth, ImageHeight, ZoomMode);
  viewport()->update();
}

void TBmpViewWindow::CmRotate(int kind) {
  if (!Dib) return NoImageData(kCaptionError);
  WaitCursor wait;
  if (RotateDib(*Dib, DibHandle, kind) == 1) AdoptDibHandle();
}

void TBmpViewWindow::CmCrop() {
  if (!Dib) return;
  WaitCursor wait;
  if (CropDib(*Dib, DibHandle, BandStart.x(), BandStart.y(), BandEnd.x(), BandEnd.y(), ZoomMode) ==
      1) {
    AdoptDibHandle();
    EraseBand();
  }
}

void TBmpViewWindow::CmPrint() {
  if (!Dib) return NoImageData(kCaptionWarning);
  if (!Printer) return;
  TWindowPrintout printout(ImageName, this, Dib.get());
  printout.SetBanding(false);
  PrintWithoutDialog(*Printer, printout, this);
}

void TBmpViewWindow::CmPrinterSetup() {
  if (!Printer) Printer = std::make_unique<QPrinter>();
  services_->PrinterSetup(this, *Printer);
}

void TBmpViewWindow::CmHelp(bool on_help) {
  if (!help_) help_ = std::make_unique<THelpWindow>();
  HelpOpened =
      help_->Show(HelpFilePath, on_help ? HelpRequest::kHelpOnHelp : HelpRequest::kContents) ? 1
                                                                                             : 0;
}

void TBmpViewWindow::CmAbout() {
  NesbarAboutDlg dialog(this);
  services_->RunModal(dialog);
}
