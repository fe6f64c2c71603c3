/*
 * Builds one warning from the translated format and the file's path, joined by hand so that a
 * percent sign in the path is never read as a format.
 */
#include "settings/gui/settings_write_report.h"

#include <string>

#include "platform/message_box.h"
#include "platform/translate.h"
#include "settings/gui/settings_gui_texts.h"

bool SettingsWriteReport::ReportOnce() const {
  if (!failed_) return true;
  const std::string format = Tr(settings_gui_text::kWriteFailedFormat);
  const size_t at = format.find("%s");
  const std::string text = format.substr(0, at) + ini_path_ + format.substr(at + 2);
  lm_message_box(text.c_str(), settings_gui_text::kWriteFailedCaption,
                 LM_MB_OK | LM_MB_ICONWARNING);
  return false;
}
