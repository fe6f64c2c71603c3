// Writes the seed corpus of the GIF fuzz target (fuzz/gif/corpus) from the fixtures:
// gif_fuzz_seeds <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fixtures/gif_fixture.h"

namespace {

// The folder must exist, since fopen does not create it. A file that cannot be opened is passed
// over and the remaining seeds are still written.
void Save(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

GifImage Image(uint16_t w, uint16_t h, unsigned colours, bool interlaced) {
  GifImage image;
  image.width = w;
  image.height = h;
  image.interlaced = interlaced;
  image.pixels.resize(size_t{w} * h);
  // A fixed pattern keeps the seeds the same in each run. With w = 9 and 16 colours the first
  // pixels are 0, 13, 10.
  for (size_t i = 0; i < image.pixels.size(); i++)
    image.pixels[i] = static_cast<uint8_t>((i * 13 + i / w) % colours);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  Save(dir, "plain.gif",
       GifWriter(9, 7).GlobalTable(GifTestPalette(16)).Image(Image(9, 7, 16, false)).Bytes());
  Save(dir, "interlaced.gif",
       GifWriter(5, 11).GlobalTable(GifTestPalette(4)).Image(Image(5, 11, 4, true)).Bytes());
  GifImage local = Image(6, 3, 8, false);
  // The second image uses indices up to 7, beyond the global table's two colours, so it needs this
  // table.
  local.local_table = GifTestPalette(8);
  Save(dir, "two-images.gif",
       GifWriter(6, 3, "GIF87a")
           .GlobalTable(GifTestPalette(2))
           .Extension(0xF9, {1, 0, 0, 3})
           .Image(Image(2, 2, 2, false))
           .Image(local)
           .Bytes());
  GifImage full = Image(64, 64, 256, false);
  // The encoder does not start the table afresh once it is full.
  full.lzw.clear_when_full = false;
  Save(dir, "full-table.gif",
       GifWriter(64, 64).GlobalTable(GifTestPalette(256)).Image(full).Bytes());
  GifImage small_blocks = Image(16, 4, 4, false);
  small_blocks.chunk = 3;
  // Neither an end code nor, through Bytes(false), a trailer, so the data just stops.
  small_blocks.lzw.end_code = false;
  Save(dir, "no-trailer.gif",
       GifWriter(16, 4).GlobalTable(GifTestPalette(4)).Image(small_blocks).Bytes(false));
  GifImage bad = Image(4, 4, 4, false);
  // Codes then start at 12 bits, the widest GIF allows.
  bad.min_size = 11;
  Save(dir, "bad-code-size.gif", GifWriter(4, 4).Image(bad).Bytes());
  return 0;
}
