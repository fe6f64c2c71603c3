/*
 * Passes each call to the platform's profile functions together with the section and file names
 * that the object holds.
 */
#include "settings/profile.h"

#include <cstdint>

#include "platform/profile.h"

int TProfile::GetInt(std::string_view key, int default_value) const {
  return GetPrivateProfileInt(section_, key, default_value, file_);
}

bool TProfile::GetString(std::string_view key, std::string& value,
                         std::string_view default_value) const {
  // SIZE_MAX lifts the length limit; the returned length then tells whether the value is empty.
  return GetPrivateProfileString(section_, key, default_value, value, SIZE_MAX, file_) > 0;
}

bool TProfile::WriteString(std::string_view key, std::string_view text) const {
  return WritePrivateProfileString(section_, key, text, file_);
}

bool TProfile::WriteInt(std::string_view key, int value) const {
  return WriteString(key, std::to_string(value));
}

bool TProfile::ClearSection() const {
  // Passing no key at all, rather than an empty one, removes the section.
  return WritePrivateProfileString(section_, std::nullopt, std::nullopt, file_);
}
