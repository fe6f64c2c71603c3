// ViewerDocument: the viewer's current picture, apart from any widget. It alone owns the
// picture's block and its view; every new picture (a file read, a paste, a rotation, a cut) is
// built in a slot of its own and handed over whole through Adopt, so a failure keeps the last.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/dib.h"
#include "image/file_kind.h"

class ViewerDocument {
 public:
  enum class AdoptResult { kAdopted, kEmpty, kInvalid, kReduceFailed, kRefused };
  // The last word of whoever shows the picture (the screen copy could not be made: false).
  using Acceptor = std::function<bool(const TDib&)>;
  // Whether a 24-bit picture is reduced to 256 colours on a screen of 8 or fewer bits.
  enum class Reduction { kForScreen, kNever };

  ViewerDocument();

  // The screen's bits per pixel that decides the reduction (24 until told).
  void SetScreenBits(int bits) { screen_bits_ = bits; }

  // Makes `picture` the current picture and frees the previous one. An empty slot, a block that
  // is no packed DIB, a failed reduction or a refusal of the acceptor leaves the current picture
  // as it was. Every new picture comes through here.
  AdoptResult Adopt(DibSlot&& picture, Reduction reduction = Reduction::kForScreen);
  // The acceptor asked before every adoption (none: all are accepted).
  void SetAcceptor(Acceptor acceptor) { acceptor_ = std::move(acceptor); }
  // Forgets the current picture (and frees its block).
  void Release();

  // Readers by format: true when a picture was adopted; failures show the readers' boxes.
  // A reader that fails after it made its block hands over the part it read, except the Photo
  // CD reader: its part has no colours yet.
  bool LoadBmp(const std::string& path);
  bool LoadJpeg(const std::string& path);
  bool LoadGif(const std::string& path);
  bool LoadPcd(const std::string& path, int pcd_size);
  // A corrupt PNG is refused whole, without a box of its own (but for the memory box): nothing
  // of it is shown.
  bool LoadPng(const std::string& path);
  // The reader of a still picture's kind (Photo CD at `pcd_size`); false for any other kind.
  bool LoadStill(FileKind kind, const std::string& path, int pcd_size);
  // What a reader left in its slot, taken as the Load functions take it.
  bool AdoptReaderResult(DibSlot&& read);

  // Pixel operations on the current picture; true when the result was adopted.
  // kind: 0 a quarter turn clockwise, 1 a half turn, 2 a quarter turn counter-clockwise.
  bool Rotate(int kind);
  // Two opposite corners in display coordinates at zoom mode `zoom`.
  bool Crop(int x0, int y0, int x1, int y1, int zoom);

  // The picture's rows, brought up to date first when they lag behind what is shown.
  const TDib* Dib() const {
    CatchUp();
    return dib_.get();
  }
  // Changes whenever another picture becomes current (or none).
  uint64_t Generation() const { return generation_; }
  // The block of the current picture (the handle the readers of old filled), or null.
  LmHandle DibHandle() const { return dib_ ? dib_->Handle() : nullptr; }
  bool Empty() const { return !dib_; }
  int32_t ImageWidth() const { return dib_ ? dib_->Width() : 0; }
  int32_t ImageHeight() const { return dib_ ? dib_->Height() : 0; }

  // The alpha plane of the current picture (width x height bytes, rows from the top): a movie
  // member's mask, kept only when it is not one value throughout. Every adoption drops it, so
  // a turn or a cut shows (and saves) the picture opaque.
  // `always`: kept even when one value throughout (an animation's later frames may vary).
  void SetAlpha(std::vector<uint8_t> plane, bool always = false);
  const std::vector<uint8_t>& Alpha() const {
    CatchUp();
    return alpha_;
  }
  // Whether the picture has an alpha plane (without bringing it up to date).
  bool HasAlpha() const { return !alpha_.empty(); }
  // The plane's bytes for a picture redrawn in place, or null without a plane.
  uint8_t* AlphaRows() {
    CatchUp();
    return alpha_.empty() ? nullptr : alpha_.data();
  }

  // A picture redrawn in place as it plays is shown from elsewhere, its rows and alpha plane
  // written only when someone reads them: `catch_up` writes what changed since, and runs once
  // before the next read after each Lag(). The next adoption or Release drops it.
  void SetCatchUp(std::function<void()> catch_up);
  void Lag() { lagging_ = static_cast<bool>(catch_up_); }

  // The name shown in the caption; null gives "(無題)".
  void SetName(const char* name);
  const std::string& Name() const { return name_; }
  // "Lumora - name(w*h,n色)", "...(w*h,FULL COLOR)", or "Lumora - name" without a picture.
  std::string Caption() const;

 private:
  // The view the readers' result gets, after the reduction for the screen when it applies.
  AdoptResult Prepare(DibSlot& picture, Reduction reduction, std::unique_ptr<TDib>& view) const;

  DibSlot slot_;               // owns the block
  std::unique_ptr<TDib> dib_;  // a view over slot_'s block, never owning it
  std::string name_;
  std::vector<uint8_t> alpha_;
  int screen_bits_ = 24;
  uint64_t generation_ = 0;
  Acceptor acceptor_;
  std::function<void()> catch_up_;
  mutable bool lagging_ = false;  // the rows are behind what is shown; catch_up_ mends them

  void CatchUp() const {
    if (!lagging_) return;
    lagging_ = false;
    catch_up_();
  }
};
