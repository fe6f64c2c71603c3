// libFuzzer target for the settings files: any bytes must be parsed, and a key written into
// them, without an over-read or a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/profile.h"

namespace {

std::string g_path;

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
  if (WritePrivateProfileString("s", "k", "v", g_path))
    GetPrivateProfileString("s", "k", "", value, 64, g_path);
  return 0;
}
