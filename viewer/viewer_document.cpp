/*
 * Holds the picture the viewer shows, as a block of memory and a view on it, and replaces it only
 * when a new one has passed every check. The loaders, turning and cutting each produce a separate
 * block and hand it to Adopt. Prepare then builds the view and reduces the colours where the
 * screen needs it, and the acceptor has the last word. Any result but kAdopted leaves the old
 * picture in place. Adopting clears the alpha plane and the catch-up callback, so both must be set
 * afterwards.
 */
#include "viewer/viewer_document.h"

#include <cstdio>

#include "image/gif_library.h"
#include "image/jpeg_file.h"
#include "image/pcd_file.h"
#include "image/pixel_ops.h"
#include "image/png_file.h"
#include "platform/message_box.h"
#include "platform/tick.h"
#include "platform/translate.h"
#include "viewer/viewer_texts.h"

namespace {

void BitmapOpenFailed() {
  lm_message_box(kBitmapOpenFailed, kAppName, LM_MB_OK);
}

}  // namespace

ViewerDocument::ViewerDocument() : name_(Tr(kUntitledName)) {}

ViewerDocument::AdoptResult ViewerDocument::Prepare(DibSlot& picture, Reduction reduction,
                                                    std::unique_ptr<TDib>& view) const {
  if (!picture) return AdoptResult::kEmpty;
  view = std::make_unique<TDib>(picture.get(), false);
  if (!view->IsOk()) return AdoptResult::kInvalid;
  // Only a 24-bit picture on a screen of 8 bits or fewer is reduced: at 16 screen bits, or for an
  // 8-bit picture, the block passes unchanged.
  if (reduction == Reduction::kNever || screen_bits_ > 8 || view->BitsPerPixel() != 24)
    return AdoptResult::kAdopted;
  // The reduced block replaces the true-colour one in the caller's slot only once it is whole.
  DibSlot reduced;
  if (ReduceTo256(*view, reduced) != 1) return AdoptResult::kReduceFailed;
  picture = std::move(reduced);
  // The first view looked at the block just replaced, so the reduced one needs a view of its own.
  view = std::make_unique<TDib>(picture.get(), false);
  return view->IsOk() ? AdoptResult::kAdopted : AdoptResult::kInvalid;
}

ViewerDocument::AdoptResult ViewerDocument::Adopt(DibSlot&& picture, Reduction reduction) {
  // The block leaves the caller's slot at once, whatever the result; members change only after the
  // last check below.
  DibSlot incoming = std::move(picture);
  std::unique_ptr<TDib> view;
  const AdoptResult result = Prepare(incoming, reduction, view);
  if (result != AdoptResult::kAdopted) return result;
  if (acceptor_ && !acceptor_(*view)) return AdoptResult::kRefused;
  // The old view goes before the block it looks at.
  dib_ = std::move(view);
  slot_ = std::move(incoming);
  alpha_.clear();
  SetCatchUp(nullptr);
  ++generation_;
  return result;
}

void ViewerDocument::SetCatchUp(std::function<void()> catch_up) {
  catch_up_ = std::move(catch_up);
  // Cleared with the callback, so that a lag noted for the old one is not carried over to the new.
  lagging_ = false;
}

void ViewerDocument::SetAlpha(std::vector<uint8_t> plane, bool always) {
  // The plane needs one byte for each pixel, so a 4 x 3 picture takes exactly 12. Any other size,
  // or no picture, leaves the alpha empty.
  const bool fits = dib_ && plane.size() == size_t(ImageWidth()) * size_t(ImageHeight());
  // A plane that AlphaVaries turns down is dropped too, unless `always` is set.
  alpha_ = fits && (always || AlphaVaries(plane.data(), plane.size())) ? std::move(plane)
                                                                       : std::vector<uint8_t>{};
}

void ViewerDocument::Release() {
  SetCatchUp(nullptr);
  dib_.reset();
  slot_.reset();
  alpha_.clear();
  // Goes up even when there was no picture to release.
  ++generation_;
}

bool ViewerDocument::LoadBmp(const std::string& path) {
  WaitCursor wait;
  TDib file(path);
  if (!file.IsOk()) {
    BitmapOpenFailed();
    return false;
  }
  // ReleaseHandle passes the block from `file` to the slot, so that it outlives this function.
  const AdoptResult result = Adopt(DibSlot(file.ReleaseHandle()));
  // A failed reduction has shown its own message.
  if (result == AdoptResult::kInvalid) BitmapOpenFailed();
  return result == AdoptResult::kAdopted;
}

namespace {

// Adopts what a reader left in its slot; a picture that cannot be shown gets the box.
bool AdoptRead(ViewerDocument& doc, DibSlot& read) {
  // An empty slot or a refusal by the acceptor gives false without a box.
  const ViewerDocument::AdoptResult result = doc.Adopt(std::move(read));
  if (result == ViewerDocument::AdoptResult::kInvalid ||
      result == ViewerDocument::AdoptResult::kReduceFailed)
    BitmapOpenFailed();
  return result == ViewerDocument::AdoptResult::kAdopted;
}

}  // namespace

bool ViewerDocument::AdoptReaderResult(DibSlot&& read) {
  DibSlot taken = std::move(read);
  return AdoptRead(*this, taken);
}

bool ViewerDocument::LoadJpeg(const std::string& path) {
  WaitCursor wait;
  DibSlot read;
  // The reader's return value is not looked at: a slot left empty makes AdoptRead return false.
  ReadJpegFile(path, read, kJpegViewer, screen_bits_);
  return AdoptRead(*this, read);
}

bool ViewerDocument::LoadGif(const std::string& path) {
  WaitCursor wait;
  DibSlot read;
  LoadGifFile(path, read, 0);
  return AdoptRead(*this, read);
}

bool ViewerDocument::LoadPcd(const std::string& path, int pcd_size) {
  WaitCursor wait;
  DibSlot read;
  // A cut-off file leaves its unconverted rows in the slot: the picture shown stays instead.
  if (ReadPcdFile(path, read, pcd_size, 0) != 1) return false;
  return AdoptRead(*this, read);
}

bool ViewerDocument::LoadPng(const std::string& path) {
  WaitCursor wait;
  DibSlot read;
  // The reader's English "can't open" gives way to the viewer's own words (OpenStill's).
  if (ReadPngFile(path, read, false, false) != 1) return false;
  return AdoptRead(*this, read);
}

bool ViewerDocument::Rotate(int kind) {
  if (!Dib()) return false;
  WaitCursor wait;
  DibSlot turned;
  // The turned picture is built in a slot of its own while dib_ is read, so a failure leaves the
  // current one as it was.
  return RotateDib(*dib_, turned, kind) == 1 && AdoptRead(*this, turned);
}

bool ViewerDocument::Crop(int x0, int y0, int x1, int y1, int zoom) {
  if (!Dib()) return false;
  WaitCursor wait;
  DibSlot cut;
  return CropDib(*dib_, cut, x0, y0, x1, y1, zoom) == 1 && AdoptRead(*this, cut);
}

void ViewerDocument::SetName(const char* name) {
  name_ = name ? name : Tr(kUntitledName);
}

std::string ViewerDocument::Caption() const {
  std::string caption = std::string(kAppName) + " - " + name_;
  if (!dib_) return caption;
  char text[64];
  std::snprintf(text, sizeof text, "(%u*%u,", static_cast<unsigned>(ImageWidth() & 0xFFFF),
                static_cast<unsigned>(ImageHeight() & 0xFFFF));
  caption += text;
  // Above 8 bits the count is set to 0, which leads to the full-colour suffix. A 640 x 480 picture
  // of 256 colours ends in "(640*480,256色)" when the text is not translated.
  const uint32_t colors = dib_->BitsPerPixel() <= 8 ? dib_->NumColors() : 0;
  if (colors >= 1 && colors <= 256) {
    std::snprintf(text, sizeof text, Tr("%u色)"), colors);
    caption += text;
  } else {
    caption += kFullColorSuffix;
  }
  return caption;
}

// `pcd_size` matters to kPcd alone; a kind not listed gives false with no message from here.
bool ViewerDocument::LoadStill(FileKind kind, const std::string& path, int pcd_size) {
  switch (kind) {
    case FileKind::kBmp:
      return LoadBmp(path);
    case FileKind::kJpeg:
      return LoadJpeg(path);
    case FileKind::kPcd:
      return LoadPcd(path, pcd_size);
    case FileKind::kGif:
      return LoadGif(path);
    case FileKind::kPng:
      return LoadPng(path);
    default:
      return false;
  }
}
