// Writes the seed corpora of the JPEG and Photo CD fuzz targets from the test fixtures:
//   codecs_make_corpus fuzz/codecs
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fixtures/jpeg_fixture.h"
#include "tests/fixtures/pcd_fixture.h"

namespace {

void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Samples(uint32_t w, uint32_t h, int components) {
  std::vector<uint8_t> rgb = PhotoRgb(w, h);
  if (components == 3) return rgb;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    if (components == 1) out.push_back(rgb[i + 1]);
    if (components == 4) out.insert(out.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 200});
  }
  return out;
}

void WriteJpegSeeds(const std::string& dir) {
  struct Seed {
    const char* name;
    JpegFixtureSpace space;
    int components;
    bool progressive;
    uint32_t w, h;
  } seeds[] = {
      {"rgb.jpg", JpegFixtureSpace::kRgb, 3, false, 24, 16},
      {"rgb_odd.jpg", JpegFixtureSpace::kRgb, 3, false, 13, 7},
      {"progressive.jpg", JpegFixtureSpace::kRgb, 3, true, 24, 16},
      {"grey.jpg", JpegFixtureSpace::kGrey, 1, false, 16, 16},
      {"cmyk.jpg", JpegFixtureSpace::kCmyk, 4, false, 16, 8},
      {"ycck.jpg", JpegFixtureSpace::kYcck, 4, true, 8, 16},
  };
  for (const Seed& s : seeds) {
    JpegFixture f;
    f.width = s.w, f.height = s.h, f.space = s.space, f.progressive = s.progressive;
    f.samples = Samples(s.w, s.h, s.components);
    const std::vector<uint8_t> bytes = EncodeJpeg(f);
    Put(dir + "/" + s.name, bytes);
    if (s.space == JpegFixtureSpace::kRgb && !s.progressive && s.w == 24) {
      std::vector<uint8_t> behind(128, 0);
      behind.insert(behind.end(), bytes.begin(), bytes.end());
      Put(dir + "/behind_header.jpg", behind);
      Put(dir + "/truncated.jpg", std::vector<uint8_t>(bytes.begin(), bytes.end() - 100));
    }
  }
}

// Photo CD files cut after the pack that a given size reads, to keep the seeds small.
void WritePcdSeeds(const std::string& dir) {
  PcdFixture f;
  for (int i = 1; i < 3; ++i) f.packs[i] = PatternPcdPlanes(i);
  f.truncate_at = kPcdPackOffsets[2] + 192 * 128 * 3 / 2;
  f.orientation[2] = 1;
  Put(dir + "/base16_turned.pcd", MakePcd(f));
  f.orientation[2] = 0;
  f.orientation[1] = 3;
  f.truncate_at = kPcdPackOffsets[1] + 384 * 256 * 3 / 2;
  Put(dir + "/base4.pcd", MakePcd(f));
  f.truncate_at = kPcdPackOffsets[2] + 1000;
  Put(dir + "/cut.pcd", MakePcd(f));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER (creates corpus_jpeg and corpus_pcd in it)\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  WriteJpegSeeds(root + "/corpus_jpeg");
  WritePcdSeeds(root + "/corpus_pcd");
  return 0;
}
