// Copy and paste of the current image through the desktop clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "platform/message_box.h"
#include "platform/tick.h"
#include "viewer/clipboard_formats.h"
#include "viewer/dib_image.h"
#include "viewer/view_window.h"
#include "viewer/viewer_texts.h"

namespace {

constexpr qsizetype kBmpFileHeaderSize = 14;

// A block holding a copy of `bytes`, or null.
LmHandle BlockFromBytes(const char* bytes, size_t size) {
  LmHandle block = size ? lm_block_alloc(size) : nullptr;
  if (!block) return nullptr;
  std::memcpy(lm_block_lock(block), bytes, size);
  lm_block_unlock(block);
  return block;
}

// An image owning a copy of a packed DIB; null when the bytes are no valid one.
std::unique_ptr<TDib> DibFromBytes(const char* bytes, size_t size) {
  LmHandle block = BlockFromBytes(bytes, size);
  if (!block) return nullptr;
  auto dib = std::make_unique<TDib>(block, true);
  return dib->IsOk() ? std::move(dib) : nullptr;
}

// The first picture the clipboard offers: our DIB, a BMP file, then any image.
std::unique_ptr<TDib> ClipboardDib(const QMimeData& data) {
  if (data.hasFormat(kDibMimeType)) {
    const QByteArray b = data.data(kDibMimeType);
    if (auto dib = DibFromBytes(b.constData(), static_cast<size_t>(b.size()))) return dib;
  }
  if (data.hasFormat(kBmpMimeType)) {
    const QByteArray b = data.data(kBmpMimeType);
    if (b.size() > kBmpFileHeaderSize && b.startsWith("BM")) {
      auto dib = DibFromBytes(b.constData() + kBmpFileHeaderSize,
                              static_cast<size_t>(b.size() - kBmpFileHeaderSize));
      if (dib) return dib;
    }
  }
  if (data.hasImage()) {
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (!image.isNull()) {
      LmHandle block = ImageToDibBlock(image);
      if (block) {
        auto dib = std::make_unique<TDib>(block, true);
        if (dib->IsOk()) return dib;
      }
    }
  }
  return nullptr;
}

QList<QRgb> PaletteFromBytes(const QByteArray& bytes) {
  QList<QRgb> table;
  for (qsizetype i = 0; i + 4 <= bytes.size() && table.size() < 256; i += 4) {
    const auto* q = reinterpret_cast<const uint8_t*>(bytes.constData() + i);
    table.push_back(qRgb(q[2], q[1], q[0]));
  }
  return table;
}

}  // namespace

bool ClipboardHasPicture() {
  const QClipboard* clip = QGuiApplication::clipboard();
  const QMimeData* data = clip ? clip->mimeData() : nullptr;
  return data &&
         (data->hasFormat(kDibMimeType) || data->hasFormat(kBmpMimeType) || data->hasImage());
}

void TBmpViewWindow::CmCopy() {
  if (!Dib) {
    lm_message_box(kNoImageData, kCaptionError, LM_MB_OK);
    return;
  }
  QClipboard* clip = QGuiApplication::clipboard();
  if (!clip) return;
  WaitCursor wait;
  auto* mime = new QMimeData;
  QByteArray palette;
  for (uint32_t i = 0; Dib->BitsPerPixel() <= 8 && i < Dib->NumColors(); ++i)
    palette.append(reinterpret_cast<const char*>(&Dib->Colors()[i]), 4);
  mime->setData(kPaletteMimeType, palette);
  auto* block = static_cast<const char*>(lm_block_lock(Dib->Handle()));
  mime->setData(kDibMimeType, QByteArray(block, static_cast<qsizetype>(Dib->BlockSize())));
  lm_block_unlock(Dib->Handle());
  mime->setImageData(Bitmap.toImage());
  clip->setMimeData(mime);
}

void TBmpViewWindow::CmPaste() {
  const QClipboard* clip = QGuiApplication::clipboard();
  const QMimeData* mime = clip ? clip->mimeData() : nullptr;
  if (!mime) return;
  WaitCursor wait;
  const bool clip_palette = mime->hasFormat(kPaletteMimeType);
  const QList<QRgb> palette =
      clip_palette ? PaletteFromBytes(mime->data(kPaletteMimeType)) : QList<QRgb>();
  std::unique_ptr<TDib> dib = ClipboardDib(*mime);
  if (!dib) return;
  const QImage picture = DibToImage(*dib);
  if (picture.isNull()) return;
  Bitmap = QPixmap::fromImage(picture);
  scaled_ = QPixmap();
  Dib = std::move(dib);
  view_block_ = nullptr;
  Palette = clip_palette ? palette : DibColorTable(*Dib);
  HasPalette = true;
  PaletteSize = static_cast<uint16_t>(Palette.size());
  ImageWidth = Dib->Width();
  ImageHeight = Dib->Height();
  FitFrameToImage(ImageWidth, ImageHeight, ZoomMode);
  viewport()->update();
  SetImageCaption(kClipboardName);
}
