// Reads the input as a movie (and as a projector) and decodes every member it lists.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "movie/cast_bitmap.h"
#include "movie/cast_list.h"
#include "movie/movie_search.h"
#include "platform/message_box.h"

namespace {

int Silent(void*, const char*, const char*, unsigned) {
  return LM_IDOK;
}

std::string InputPath() {
  static const std::string path = "/tmp/lumora-movie-fuzz-" + std::to_string(getpid());
  return path;
}

void DecodeAll(CastBitmapList& list, MovieFile& file, int choice) {
  for (size_t i = 0; i < list.count(); ++i) {
    DibSlot slot;
    DecodeCastBitmap(i, slot, list, file, choice, "/nonexistent");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lm_set_message_handler(Silent, nullptr, nullptr);
  // Pictures are capped so that a header naming a huge member costs no more than a refusal.
  lm_block_set_limit(size_t{1} << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  const int choice = size > 0 ? data[size - 1] % 3 : palBuiltin1;
  MovieFile file;
  CastBitmapList list;
  if (OpenCastList(InputPath(), file, list, true, {0, 0}) == mvOk) DecodeAll(list, file, choice);
  uint64_t from = 1;
  for (int movies = 0; movies < 8; ++movies) {
    if (NextProjectorMovie(InputPath(), file, from, list, {0, 0}) != mvOk) break;
    DecodeAll(list, file, choice);
  }
  return 0;
}
