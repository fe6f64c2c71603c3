// The profile class through which every settings access goes: one section of one INI file.
// It holds only the two names; each call reads or writes the file at once and caches nothing.
#pragma once

#include <string>
#include <string_view>

class TProfile {
 public:
  TProfile(std::string_view section, std::string_view file) : section_(section), file_(file) {}

  // The key's value as an integer; default_value when the key is absent or empty.
  int GetInt(std::string_view key, int default_value) const;
  // Stores the key's value, or default_value when the key is absent, in `value`; true when
  // that is not empty. Values of any length come back whole.
  bool GetString(std::string_view key, std::string& value,
                 std::string_view default_value = "") const;
  // False when the file cannot be written or the text is not valid UTF-8 or has a line break
  // (the file is then unchanged).
  bool WriteString(std::string_view key, std::string_view text) const;
  // Writes the value in signed decimal.
  bool WriteInt(std::string_view key, int value) const;
  // Deletes the whole section with all its keys.
  bool ClearSection() const;

  const std::string& Section() const { return section_; }
  const std::string& FileName() const { return file_; }

 private:
  std::string section_;
  std::string file_;
};
