// The fixed texts of the conversion dialog and its gauge.
#pragma once

namespace convert_gui_text {

inline constexpr char kDialogCaption[] = "ファイルの変換";
inline constexpr char kGaugeCaption[] = "しばらくお待ちください";
inline constexpr char kInvalidCaption[] = "エラー発生";
inline constexpr char kInvalidInput[] = "前回の入力ﾃﾞｨﾚｸﾄﾘが無効です";
inline constexpr char kInvalidOutput[] = "前回の出力ﾃﾞｨﾚｸﾄﾘが無効です";
// The entries of the resize filter box, in the order of their stored values.
inline constexpr const char* kResizeFilters[] = {"簡易", "平均画素法", "Lanczos3"};

}  // namespace convert_gui_text
