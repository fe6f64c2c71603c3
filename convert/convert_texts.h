// The fixed texts and captions of the batch converter, in one place.
#pragma once

// The texts it shares with the readers (memory, cannot open, unsupported depth) are theirs.
#include "image/image_texts.h"

namespace convert_text {

inline constexpr char kErrorCaption[] = "エラー";
inline constexpr char kErrorBangCaption[] = "Error!!";
inline constexpr char kWarningCaption[] = "警告!!";

inline constexpr char kSameFolders[] =
    "入出力ディレクトリが同じです、\n　　ファイルが上書きされますが宜しいですか？";
inline constexpr char kSixteenColours[] = "１６色以下は対応していません";
inline constexpr char kNoFolder[] = "ディレクトリが作れません！！";
inline constexpr char kCannotEnter[] = "ディレクトリの移動が出来ません！！";
inline constexpr char kBitmapOpen[] = "ビットマップファイルを開けません";
inline constexpr char kFileOpen[] = "ファイルが開けません！！";
inline constexpr char kResizeMemory[] = "メモリーが確保出来ません！！";
// A rate that leaves no pixel in a direction (0 %, or too small for the picture).
inline constexpr char kResizeToNothing[] = "変更後の画像サイズが０になるため変換できません";

inline constexpr char kConvertingItemFormat[] = "%s[%d/%d中] を変換中です...";
inline constexpr char kConvertingMovieFormat[] = "%s を変換中...";

}  // namespace convert_text
