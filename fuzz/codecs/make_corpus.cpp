// Writes the seed corpora of the JPEG, PNG and Photo CD fuzz targets from the test fixtures:
//   codecs_make_corpus fuzz/codecs
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fixtures/jpeg_fixture.h"
#include "tests/fixtures/pcd_fixture.h"

namespace {

// Replaces an existing file. The folder must already exist, as the stream creates no directories.
void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Derives the samples from one RGB picture: a single component keeps the middle byte of each
// triple, four components add a constant 200 as the fourth.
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
  // The component count must agree with the colour space, because it sets how many bytes per pixel
  // the encoder is handed.
  for (const Seed& s : seeds) {
    JpegFixture f;
    f.width = s.w, f.height = s.h, f.space = s.space, f.progressive = s.progressive;
    f.samples = Samples(s.w, s.h, s.components);
    const std::vector<uint8_t> bytes = EncodeJpeg(f);
    Put(dir + "/" + s.name, bytes);
    // Selects rgb.jpg alone: the odd-sized seed is 13 wide and the progressive one is excluded.
    // Its bytes serve as the base for three damaged or extended variants.
    if (s.space == JpegFixtureSpace::kRgb && !s.progressive && s.w == 24) {
      std::vector<uint8_t> behind(128, 0);
      behind.insert(behind.end(), bytes.begin(), bytes.end());
      Put(dir + "/behind_header.jpg", behind);
      // Drops the last 100 bytes, so the stream stops before its end marker.
      Put(dir + "/truncated.jpg", std::vector<uint8_t>(bytes.begin(), bytes.end() - 100));
      Put(dir + "/exif_turned.jpg", WithApp1(bytes, ExifPayload(6)));
    }
  }
}

// Photo CD files cut after the pack that a given size reads, to keep the seeds small.
void WritePcdSeeds(const std::string& dir) {
  // One fixture is reused for all three files, so a field set for one seed stays set for the next
  // unless it is changed.
  PcdFixture f;
  for (int i = 1; i < 3; ++i) f.packs[i] = PatternPcdPlanes(i);
  // Ends right after pack 2: 192 * 128 * 3 / 2 = 36864 bytes, one and a half per pixel.
  f.truncate_at = kPcdPackOffsets[2] + 192 * 128 * 3 / 2;
  f.orientation[2] = 1;
  Put(dir + "/base16_turned.pcd", MakePcd(f));
  // Undoes the turn of the previous seed before pack 1 gets its own orientation.
  f.orientation[2] = 0;
  f.orientation[1] = 3;
  f.truncate_at = kPcdPackOffsets[1] + 384 * 256 * 3 / 2;
  Put(dir + "/base4.pcd", MakePcd(f));
  // Leaves only 1000 of pack 2's 36864 bytes, so the file ends inside its picture data.
  f.truncate_at = kPcdPackOffsets[2] + 1000;
  Put(dir + "/cut.pcd", MakePcd(f));
}

// One small PNG of each colour type and depth, plain and interlaced, some with tRNS, written
// by the library's encoder from a pattern.
std::vector<uint8_t> EncodePng(uint8_t type, uint8_t depth, bool interlaced, bool trns) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  // Has the encoder collect the file in memory, to be fetched with spng_get_png_buffer below.
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = 11, ihdr.height = 9, ihdr.bit_depth = depth, ihdr.color_type = type;
  ihdr.interlace_method = interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
  spng_set_ihdr(ctx, &ihdr);
  // Samples per pixel by PNG colour type: 3 for RGB, 2 for grey with alpha, 4 for RGBA, and 1 for
  // grey or palette indices.
  const unsigned channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
  if (type == 3) {
    spng_plte plte{};
    // A full palette for the depth, 2 entries at 1 bit and 256 at 8, so every index the pattern
    // can produce has a colour.
    plte.n_entries = 1u << depth;
    for (uint32_t i = 0; i < plte.n_entries; ++i)
      plte.entries[i] = {uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 11), 255};
    spng_set_plte(ctx, &plte);
  }
  if (trns) {
    spng_trns t{};
    // Fills the fields for grey, RGB and palette pictures together; the colour type decides which
    // apply. Two alpha entries fit even the smallest palette, which has 2 colours.
    t.gray = 1, t.red = 1, t.green = 2, t.blue = 3, t.n_type3_entries = 2;
    t.type3_alpha[0] = 0, t.type3_alpha[1] = 128;
    spng_set_trns(ctx, &t);
  }
  // Rounds each row up to whole bytes: 11 pixels at 1 bit take 2 bytes, and 11 RGB pixels at 16
  // bits take 66.
  const size_t row = (size_t{ihdr.width} * channels * depth + 7) / 8;
  std::vector<uint8_t> image(row * ihdr.height);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 29 + i / row);
  // SPNG_FMT_PNG means the samples are already laid out as the header describes; finalizing also
  // writes the closing chunk.
  spng_encode_image(ctx, image.data(), image.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  size_t len = 0;
  int error = 0;
  auto* out = static_cast<uint8_t*>(spng_get_png_buffer(ctx, &len, &error));
  // A failed encode gives a null buffer and so an empty vector. The buffer belongs to the caller,
  // hence the copy and then the free.
  std::vector<uint8_t> bytes(out, out + (out ? len : 0));
  std::free(out);
  spng_ctx_free(ctx);
  return bytes;
}

void WriteExifSeeds(const std::string& dir) {
  // Bare payloads with no JPEG around them, since the EXIF target passes its input straight to
  // ExifOrientation.
  Put(dir + "/little.exif", ExifPayload(6, false));
  Put(dir + "/big.exif", ExifPayload(8, true));
}

void WritePngSeeds(const std::string& dir) {
  // The 15 pairs of colour type and bit depth that PNG allows.
  struct Kind {
    uint8_t type, depth;
  } kinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
               {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
  for (const Kind& k : kinds) {
    for (const bool interlaced : {false, true}) {
      // PNG forbids tRNS for types 4 and 6, which carry full alpha. The others get it in their
      // interlaced form, as in "t3d8it.png".
      const bool trns = k.type < 4 && interlaced;
      const std::string name = "t" + std::to_string(k.type) + "d" + std::to_string(k.depth) +
                               (interlaced ? "i" : "") + (trns ? "t" : "") + ".png";
      Put(dir + "/" + name, EncodePng(k.type, k.depth, interlaced, trns));
    }
  }
  const std::vector<uint8_t> rgb = EncodePng(2, 8, false, false);
  // The closing chunk is 12 bytes long, so cutting 40 also removes the end of what precedes it.
  Put(dir + "/truncated.png", std::vector<uint8_t>(rgb.begin(), rgb.end() - 40));
}

}  // namespace

int main(int argc, char** argv) {
  // Without exactly one folder argument nothing is written and the exit code is 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER (fills its corpus_* folders)\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  WriteJpegSeeds(root + "/corpus_jpeg");
  WritePngSeeds(root + "/corpus_png");
  WriteExifSeeds(root + "/corpus_exif");
  WritePcdSeeds(root + "/corpus_pcd");
  return 0;
}
