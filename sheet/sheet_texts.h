// The fixed texts of the sheet, in one place.
#pragma once

namespace sheet_text {

inline constexpr char kCaptionPrefix[] = "一覧表示 - ";
inline constexpr char kConvertSelection[] = "選択したものを変換...";
inline constexpr char kShowSmall[] = "小さいメンバーも表示";
inline constexpr char kCannotOpen[] = "ファイルが開けません";
inline constexpr char kNotPicture[] = "画像として読めません";
inline constexpr char kDamaged[] = "データが壊れています";
inline constexpr char kNoMemory[] = "メモリーが足りません";
inline constexpr char kMemberFormat[] = "%u";          // a member without a name: its number
inline constexpr char kSizeFormat[] = "%u x %u";       // width x height
inline constexpr char kDepthFormat[] = "%u bit";       // a member's depth
inline constexpr char kKilobytesFormat[] = "%.0f KB";  // a picture's file size
inline constexpr char kMegabytesFormat[] = "%.1f MB";
inline constexpr char kSectionFormat[] = "ムービー %1";  // the movie of a projector

}  // namespace sheet_text
