// Copy and paste of the current image through the desktop clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "platform/message_box.h"
#include "platform/tick.h"
#include "platform/translate.h"
#include "viewer/clipboard_formats.h"
#include "viewer/dib_image.h"
#include "viewer/view_window.h"
#include "viewer/viewer_texts.h"

namespace {

// In a BMP file the packed DIB follows this header, so ClipboardDib skips these bytes and hands
// the rest to DibFromBytes.
constexpr qsizetype kBmpFileHeaderSize = 14;

// A block holding a copy of `bytes`, or null.
LmHandle BlockFromBytes(const char* bytes, size_t size) {
  // A size of zero gives null without asking for a block, the same answer as a failed allocation.
  LmHandle block = size ? lm_block_alloc(size) : nullptr;
  if (!block) return nullptr;
  std::memcpy(lm_block_lock(block), bytes, size);
  lm_block_unlock(block);
  return block;
}

// A slot holding a copy of the bytes of a packed DIB; empty when they are no valid one.
DibSlot DibFromBytes(const char* bytes, size_t size) {
  DibSlot slot(BlockFromBytes(bytes, size));
  if (slot && !TDib(slot.get(), false).IsOk()) slot.reset();
  return slot;
}

// The first picture the clipboard offers: our DIB, a BMP file, then any image.
DibSlot ClipboardDib(const QMimeData& data) {
  if (data.hasFormat(kDibMimeType)) {
    const QByteArray b = data.data(kDibMimeType);
    // Data that is present but no valid DIB does not end the search; the next format gets its
    // turn.
    if (DibSlot dib = DibFromBytes(b.constData(), static_cast<size_t>(b.size()))) return dib;
  }
  if (data.hasFormat(kBmpMimeType)) {
    const QByteArray b = data.data(kBmpMimeType);
    // The size must exceed the header, so that at least one byte is left for the DIB.
    if (b.size() > kBmpFileHeaderSize && b.startsWith("BM")) {
      DibSlot dib = DibFromBytes(b.constData() + kBmpFileHeaderSize,
                                 static_cast<size_t>(b.size() - kBmpFileHeaderSize));
      if (dib) return dib;
    }
  }
  if (data.hasImage()) {
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (!image.isNull()) {
      DibSlot dib(ImageToDibBlock(image));
      if (dib && TDib(dib.get(), false).IsOk()) return dib;
    }
  }
  return DibSlot();
}

// Reads entries of four bytes in the order blue, green, red and one ignored byte, as CmCopy writes
// them. The bytes 00 80 FF 00 become red 255, green 128, blue 0. An incomplete last entry is
// dropped, so 10 bytes give two colours, and reading stops at 256.
QList<QRgb> PaletteFromBytes(const QByteArray& bytes) {
  QList<QRgb> table;
  for (qsizetype i = 0; i + 4 <= bytes.size() && table.size() < 256; i += 4) {
    const auto* q = reinterpret_cast<const uint8_t*>(bytes.constData() + i);
    table.push_back(qRgb(q[2], q[1], q[0]));
  }
  return table;
}

}  // namespace

// Looks at the offered formats only and decodes nothing, which keeps it cheap for CommandEnabled.
// CmPaste may therefore still find no usable picture.
bool ClipboardHasPicture() {
  const QClipboard* clip = QGuiApplication::clipboard();
  const QMimeData* data = clip ? clip->mimeData() : nullptr;
  return data &&
         (data->hasFormat(kDibMimeType) || data->hasFormat(kBmpMimeType) || data->hasImage());
}

void TBmpViewWindow::CmCopy() {
  const TDib* dib = doc_.Dib();
  if (!dib) {
    lm_message_box(kNoImageData, kCaptionError, LM_MB_OK);
    return;
  }
  QClipboard* clip = QGuiApplication::clipboard();
  if (!clip) return;
  WaitCursor wait;
  // Not deleted here: the clipboard takes ownership in setMimeData.
  auto* mime = new QMimeData;
  QByteArray palette;
  // The depth is tested in the loop condition, so a picture above 8 bits makes no pass. The
  // palette format is then still offered, but with no bytes in it.
  for (uint32_t i = 0; dib->BitsPerPixel() <= 8 && i < dib->NumColors(); ++i)
    palette.append(reinterpret_cast<const char*>(&dib->Colors()[i]), 4);
  mime->setData(kPaletteMimeType, palette);
  auto* block = static_cast<const char*>(lm_block_lock(dib->Handle()));
  // QByteArray copies the block, so it can be unlocked at once and the clipboard does not depend
  // on the document afterwards.
  mime->setData(kDibMimeType, QByteArray(block, static_cast<qsizetype>(dib->BlockSize())));
  lm_block_unlock(dib->Handle());
  // The same picture as an ordinary image, for programs that do not know the DIB format.
  mime->setImageData(DibToImage(*dib));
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
  // The clipboard's picture is shown as it comes, without the reduction for palette screens.
  const auto result = doc_.Adopt(ClipboardDib(*mime), ViewerDocument::Reduction::kNever);
  // Any result but kAdopted ends here, before the clipboard's palette and caption are applied.
  if (!AdoptDib(result == ViewerDocument::AdoptResult::kAdopted)) return;
  // The separate palette, when offered, replaces palette_ even if its table is empty. It is set
  // after AdoptDib so that the pasted picture's palette is the one left in place.
  if (clip_palette) palette_ = palette;
  SetImageCaption(Tr(kClipboardName));
}
