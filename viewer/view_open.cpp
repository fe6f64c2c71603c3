// Opening files and showing what the document adopts: the dispatch by kind, whether the screen
// can show the picture, its palette, the caption.
#include "image/file_kind.h"
#include "image/gif_library.h"
#include "platform/message_box.h"
#include "viewer/browse_entry.h"
#include "viewer/dib_image.h"
#include "viewer/dib_render.h"
#include "viewer/early_read.h"
#include "viewer/open_failure.h"
#include "viewer/program_values.h"
#include "viewer/view_window.h"
#include "viewer/viewer_texts.h"

void TBmpViewWindow::OpenImageFile(const std::string& path) {
  DropArrival();
  const FileKind kind = FileKindOf(path);
  ++opening_;
  if (kind == FileKind::kMovie)
    LoadMovie(session_, *this, path);
  else if (kind == FileKind::kProjector)
    LoadProjector(session_, *this, path);
  else if (OpenStill(kind, path))
    SetImageCaption(path.c_str());  // the path as it is: on this system case tells files apart
  viewport()->update();
  if (--opening_ == 0) OpenPendingFile(session_, *this);
}

bool TBmpViewWindow::OpenStill(FileKind kind, const std::string& path) {
  const char* problem = OpenProblem(path);
  if (!problem && kind == FileKind::kNone) problem = kReasonUnknownType;
  if (!problem && kind == FileKind::kGif && !GifLibraryLoaded) problem = kReasonNoGifLibrary;
  if (problem) {
    ReportOpenFailure(path, problem);
    return false;
  }
  doc_.SetScreenBits(ScreenBitsPerPixel);
  const BoxCounter boxes;
  // The photo named on the command line may have been read while the program started.
  DibSlot early = kind == FileKind::kJpeg ? early_read_->Take(path, ScreenBitsPerPixel) : DibSlot();
  const bool adopted = AdoptDib(early ? doc_.AdoptReaderResult(std::move(early))
                                      : doc_.LoadStill(kind, path, settings_.PcdSize));
  // A reader that failed without a word of its own still gets the file named.
  if (!adopted && boxes.count() == 0) ReportOpenFailure(path, kReasonUnreadable);
  return adopted;
}

void TBmpViewWindow::ShowPicture(DibSlot&& picture, const std::string& name) {
  doc_.SetScreenBits(ScreenBitsPerPixel);
  if (AdoptDib(doc_.Adopt(std::move(picture)) == ViewerDocument::AdoptResult::kAdopted))
    SetImageCaption(name.c_str());
}

// Pictures are painted from their own rows, the visible part at a time: no screen copy of the
// whole picture is made, so a big photo shows as soon as it is read.
bool TBmpViewWindow::AcceptPicture(const TDib& dib) {
  if (!RenderableDepth(dib.BitsPerPixel())) {
    lm_message_box(kBitmapOpenFailed, kAppName, LM_MB_OK);
    return false;
  }
  palette_ = DibColorTable(dib);
  has_palette_ = true;  // a true-colour image gets the default palette
  return true;
}

bool TBmpViewWindow::AdoptDib(bool adopted) {
  if (!adopted) return false;
  DropArrival();
  FitFrameToImage(doc_.ImageWidth(), doc_.ImageHeight(), zoom_mode_);
  RealizeImagePalette(true);
  UpdateScroller();
  emit CommandStateChanged();
  return true;
}

void TBmpViewWindow::ReleaseImage() {
  DropArrival();
  palette_.clear();
  has_palette_ = false;
  doc_.Release();
  emit CommandStateChanged();
}

void TBmpViewWindow::SetImageCaption(const char* name) {
  doc_.SetName(name);
  if (QWidget* frame = Frame()) frame->setWindowTitle(QString::fromStdString(doc_.Caption()));
}

void TBmpViewWindow::RefreshCaption() {
  const std::string name = doc_.Name();
  SetImageCaption(name.c_str());
}

bool TBmpViewWindow::RealizeImagePalette(bool invalidate) {
  // The screen is true colour: nothing to realise, but the answer says whether a palette exists.
  if (!has_palette_) return false;
  if (invalidate) viewport()->update();
  return true;
}
