// The fixed texts of the settings dialog and of the settings writes the dialogs report.
#pragma once

namespace settings_gui_text {

inline constexpr char kSysConfCaption[] = "動作環境の設定";
// Shown once when a dialog's OK could not store its settings; %s is the settings file.
inline constexpr char kWriteFailedFormat[] =
    "設定ファイルに書き込めません。\n%s\n設定はこのまま使いますが、保存されていません。";
inline constexpr char kWriteFailedCaption[] = "エラー";

}  // namespace settings_gui_text
