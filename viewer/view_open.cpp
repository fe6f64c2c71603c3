// Opening files and showing what the document adopts: the dispatch by kind, whether the screen
// can show the picture, its palette, the caption.
#include <cstdio>

#include "image/file_kind.h"
#include "image/gif_animation.h"
#include "image/gif_library.h"
#include "platform/message_box.h"
#include "platform/tick.h"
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
  SheetFollows(path);
  // Files that arrive while its message boxes run wait in the session's queue.
  const BrowseSession::Hold open(session_);
  if (kind == FileKind::kMovie || kind == FileKind::kProjector)
    session_.OpenMovie(path, kind == FileKind::kProjector);
  else if (OpenStill(kind, path))
    SetImageCaption(path.c_str());  // the path as it is: on this system case tells files apart
  viewport()->update();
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
  if (kind == FileKind::kGif && OpenAnimation(path)) return true;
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

void TBmpViewWindow::KeepAlpha(std::vector<uint8_t> plane) {
  doc_.SetAlpha(std::move(plane));
  viewport()->update();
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

bool TBmpViewWindow::OpenAnimation(const std::string& path) {
  WaitCursor wait;
  auto animation = std::make_unique<GifAnimation>(path);
  if (!animation->IsOpen() || animation->FrameCount() < 2) return false;
  const int first = animation->Decode(0);
  if (first == 0 || first == 101) return false;
  const GIFAnimationInfo& info = animation->Info();
  std::vector<uint8_t> alpha;
  DibSlot picture(GifScreenToDib(animation->Screen(), info.width, info.height, &alpha));
  // The frames are redrawn in place, so the picture keeps its 24 bits on any screen.
  if (!picture || !AdoptDib(doc_.Adopt(std::move(picture), ViewerDocument::Reduction::kNever) ==
                            ViewerDocument::AdoptResult::kAdopted))
    return false;
  // Transparency shows over the checkerboard: there from the first frame, or made later by a
  // frame that clears its area.
  bool clears = false;
  for (uint32_t i = 0; i < animation->FrameCount() && !clears; i++)
    clears = animation->Frame(i).disposal == kGIFDisposeClear;
  doc_.SetAlpha(std::move(alpha), clears);
  playback_.Start(std::move(animation));
  return true;
}

bool TBmpViewWindow::AnimationKey(int key) {
  switch (key) {
    case Qt::Key_Space:
      if (!playback_.Active()) return false;
      playback_.TogglePause();
      return true;
    case Qt::Key_Period:
      return playback_.Step(1);
    case Qt::Key_Comma:
      return playback_.Step(-1);
    default:
      return false;
  }
}

void TBmpViewWindow::RepaintPictureArea(const QRect& area) {
  if (fit_pending_) {
    viewport()->update();
    return;
  }
  const int shift = ZoomShift(zoom_mode_);
  const QRect shown(QPoint(area.left() >> shift, area.top() >> shift),
                    QPoint(area.right() >> shift, area.bottom() >> shift));
  viewport()->update(shown.translated(-ScrollPos()));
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
  std::string caption = doc_.Caption();
  if (playback_.Active()) {
    char frame[48];
    std::snprintf(frame, sizeof frame, kFrameCaptionFormat, playback_.Index() + 1,
                  playback_.Count());
    caption += frame;
  }
  if (QWidget* frame = Frame()) frame->setWindowTitle(QString::fromStdString(caption));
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
