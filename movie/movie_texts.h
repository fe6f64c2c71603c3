// The fixed texts of the movie reader and the cast bitmap decoder, in one place.
#pragma once

inline constexpr char kMovieErrorCaption[] = "Error!!";
inline constexpr char kOpenFailedFormat[] = "can't open %s\n";
inline constexpr char kNoMemoryText[] = "メモリが確保出来ません!!";
inline constexpr char kNotMovieFormat[] = "%s は、ＤＩＲファイルではありません!!";
inline constexpr char kReadErrorText[] = "ファイルリードエラー!!";
inline constexpr char kNoMapText[] = "mmappチャンク, keypチャンク がありません!!";
inline constexpr char kPaletteFileText[] = "ﾊﾟﾚｯﾄﾌｧｲﾙがｵｰﾌﾟﾝ出来ません！！";
inline constexpr char kPlainCaption[] = "エラー";
