// The fixed texts of the JPEG reader and writer.
// Kept together so that the codec and its tests agree byte for byte.
#pragma once

inline constexpr char kJpegCantOpenFormat[] = "can't open %s\n";
inline constexpr char kJpegCantOpenCaption[] = "Error!!";
inline constexpr char kJpegLibraryErrorText[] =
    "ＪＰＥＧファイルを読み込み中にエラーが発生しました";
inline constexpr char kJpegLibraryErrorCaption[] = "エラー発生！！";
inline constexpr char kJpegBitCountText[] =
    "True ColorのＢＭＰ or ２５６色のＢＭＰではありません！！ ";
inline constexpr char kJpegBitCountCaption[] = "エラー";
inline constexpr char kJpegExpandText[] = "Error Make256ToTrueDib";
inline constexpr char kJpegExpandCaption[] = "Info!!";
