// Prints whether the GIF library binds from the folder in argv[1] and what LoadGifFile gives
// for the file in argv[2]: "<loaded> <result> <slot filled>".
#include <cstdio>
#include <string>

#include "image/gif_library.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const bool loaded = LoadGifLibrary(argv[1]);
  DibSlot slot;
  const int result = LoadGifFile(argv[2], slot, 1);
  std::printf("%d %d %d\n", loaded ? 1 : 0, result, slot ? 1 : 0);
  UnloadGifLibrary();
  return 0;
}
