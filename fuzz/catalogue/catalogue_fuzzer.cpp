// Looks texts up in arbitrary bytes taken for a compiled catalogue: every answer must lie, with
// its NUL, inside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/message_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Some keys of the real catalogue, and one made of the input's last bytes.
  const std::string tail(reinterpret_cast<const char*>(data) + (size > 8 ? size - 8 : 0),
                         size > 8 ? 8 : size);
  const char* keys[] = {"エラー", "Error!!", "a", tail.c_str()};
  for (const char* key : keys) {
    const char* found = lm_catalogue_find(data, size, key);
    if (!found) continue;
    const auto* at = reinterpret_cast<const uint8_t*>(found);
    if (at < data || at >= data + size) std::abort();
    if (!std::memchr(at, 0, static_cast<size_t>(data + size - at))) std::abort();
  }
  return 0;
}
