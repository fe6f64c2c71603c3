// Writes one of the playing benchmarks' animations for the viewer's CPU script:
// make_gif_animation FOLDER whole|rects|allnew; prints the file's path.
#include <cstdio>
#include <cstring>

#include "bench/gif/gif_animation_scene.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [rects]\n", argv[0]);
    return 2;
  }
  gif_scene::Kind kind = gif_scene::kWhole;
  for (gif_scene::Kind k : {gif_scene::kRects, gif_scene::kAllNew})
    if (argc > 2 && std::strcmp(argv[2], gif_scene::Name(k)) == 0) kind = k;
  std::printf("%s\n", gif_scene::WriteAnimation(argv[1], kind).c_str());
  return 0;
}
