#include "settings/numbered_list.h"

#include <unordered_map>

#include "platform/profile.h"

std::vector<std::string> ReadNumberedList(const std::string& file, std::string_view section) {
  // One read of the section, not one per key: lists run to thousands of entries.
  // Keys are digits, so they need no case folding; the first of duplicated keys wins.
  std::unordered_map<std::string, std::string> values;
  for (auto& [key, value] : GetPrivateProfileSection(section, file))
    values.emplace(std::move(key), std::move(value));
  std::vector<std::string> list;
  for (size_t n = 1;; ++n) {
    const auto it = values.find(std::to_string(n));
    if (it == values.end() || it->second.empty()) return list;
    list.push_back(std::move(it->second));
  }
}

bool WriteNumberedList(const std::string& file, std::string_view section,
                       const std::vector<std::string>& entries) {
  std::vector<ProfileEntry> keys;
  for (const std::string& entry : entries)
    if (!entry.empty()) keys.emplace_back(std::to_string(keys.size() + 1), entry);
  return WritePrivateProfileSection(section, keys, file);
}
