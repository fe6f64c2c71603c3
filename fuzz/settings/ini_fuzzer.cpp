// libFuzzer target for the settings files: any bytes must be parsed, and a key written into
// them, without an over-read or a crash; a write changes that key only, and a refused write
// leaves the file as it was.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/profile.h"

namespace {

std::string g_path;

std::string FileBytes() {
  std::ifstream in(g_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsK(const std::string& key) {
  return key == "k" || key == "K";
}

// The entries of section "s" as they must read after k=v is written: the first k takes the
// value, or k=v is added when there is none. In order of names, as the position may move.
std::vector<ProfileEntry> AfterWrite(std::vector<ProfileEntry> entries) {
  const auto k = std::find_if(entries.begin(), entries.end(), [](auto& e) { return IsK(e.first); });
  if (k == entries.end())
    entries.emplace_back("k", "v");
  else
    *k = {"k", "v"};
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<ProfileEntry> Sorted(std::vector<ProfileEntry> entries) {
  std::sort(entries.begin(), entries.end());
  return entries;
}

bool IsS(const std::string& name) {
  return name == "s" || name == "S";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  g_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/ini_fuzzer." + std::to_string(getpid()) +
           ".ini";
  std::atexit([] { unlink(g_path.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(g_path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // A section and key named by the input's first line, so that the fuzzer can reach them.
  std::string name(reinterpret_cast<const char*>(data), size < 8 ? size : 8);
  std::string value;
  for (const std::string section : {std::string("s"), name}) {
    for (const ProfileEntry& e : GetPrivateProfileSection(section, g_path)) static_cast<void>(e);
    GetPrivateProfileString(section, name, "d", value, 64, g_path);
    GetPrivateProfileInt(section, "k", 0, g_path);
  }
  const std::string before = FileBytes();
  const std::vector<ProfileEntry> s_before = GetPrivateProfileSection("s", g_path);
  const std::vector<ProfileEntry> other_before = GetPrivateProfileSection(name, g_path);
  if (!WritePrivateProfileString("s", "k", "v", g_path)) {
    if (FileBytes() != before) std::abort();
    return 0;
  }
  GetPrivateProfileString("s", "k", "", value, 64, g_path);
  if (value != "v") std::abort();
  if (Sorted(GetPrivateProfileSection("s", g_path)) != AfterWrite(s_before)) std::abort();
  if (!IsS(name) && GetPrivateProfileSection(name, g_path) != other_before) std::abort();
  return 0;
}
