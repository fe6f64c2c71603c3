// The fixed texts of the image module's message boxes, in one place so that the readers, the
// writers, the pixel operations and their tests agree byte for byte.
#pragma once

#include <string>

#include "platform/translate.h"

// Every producer that cannot allocate its block (AllocDib, the JPEG and Photo CD readers).
inline constexpr char kMemoryErrorText[] = "メモリが確保出来ません!!";
inline constexpr char kMemoryErrorCaption[] = "Error!!";

// A file the JPEG or Photo CD reader, or the JPEG writer, cannot open.
inline constexpr char kCantOpenFormat[] = "can't open %s\n";
inline constexpr char kCantOpenCaption[] = "Error!!";

// JPEG reader and writer.
inline constexpr char kJpegLibraryErrorText[] =
    "ＪＰＥＧファイルを読み込み中にエラーが発生しました";
inline constexpr char kJpegLibraryErrorCaption[] = "エラー発生！！";
inline constexpr char kJpegBitCountText[] =
    "True ColorのＢＭＰ or ２５６色のＢＭＰではありません！！ ";
inline constexpr char kJpegBitCountCaption[] = "エラー";
inline constexpr char kJpegExpandText[] = "Error Make256ToTrueDib";
inline constexpr char kJpegExpandCaption[] = "Info!!";

// Photo CD reader; all its boxes carry the one caption.
inline constexpr char kPcdNotPcdFormat[] = "%s は、ＰＣＤ画像ファイルではありません!!";
inline constexpr char kPcdReadErrorText[] = "ファイルリードエラー!!";
inline constexpr char kPcdCaption[] = "Error!!";

// Rotating or cropping a picture of another depth than 8 or 24 bits.
inline constexpr char kUnsupportedDepthText[] = "この色数はサポートしていません";
inline constexpr char kUnsupportedDepthCaption[] = "エラー";

// A format with one "%s", in the user's language, the path in its place.
inline std::string FormatWithPath(const char* format, const std::string& path) {
  std::string text(Tr(format));
  text.replace(text.find("%s"), 2, path);
  return text;
}
