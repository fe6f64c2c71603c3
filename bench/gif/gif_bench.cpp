// Decoding speed of libpicdecode beside giflib (both to 8-bit indexes, both reading the same
// files from the page cache): one 4000 x 3000 picture and a folder of 400 small ones.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gifdecode/picdecode.h"
#include "platform/message_box.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/gif_fixture.h"

namespace fs = std::filesystem;

namespace {

// Smooth shading with a little noise, about what a 256-colour dithered photo looks like to LZW.
std::vector<uint8_t> PhotoLike(unsigned w, unsigned h, uint32_t seed) {
  // The seed fixes the noise, so every run decodes the same pictures.
  std::mt19937 rng(seed);
  std::vector<uint8_t> px(size_t{w} * h);
  for (unsigned y = 0; y < h; y++) {
    for (unsigned x = 0; x < w; x++) {
      const double v =
          96 + 60 * std::sin(x / 97.0 + seed) * std::cos(y / 71.0) + 40 * std::sin((x + y) / 211.0);
      px[size_t{y} * w + x] = static_cast<uint8_t>(static_cast<int>(v) + (rng() & 3));
    }
  }
  return px;
}

struct BenchFile {
  std::string path;
  // Width times height, kept so that a rate can be given without asking a decoder.
  size_t pixels;
};

class Files {
 public:
  // The process id in the name keeps two runs at the same time out of each other's folder.
  Files() : dir_(fs::temp_directory_path() / ("lumora-gif-bench-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
    large_ = Write("large.gif", 4000, 3000, false, 1);
    std::mt19937 rng(5);
    for (int i = 0; i < 400; i++) {
      // Widths run from 16 to 160 and heights from 16 to 120. The fixed seed 5 and the separate
      // draws, width first, give the same sizes in each run.
      const unsigned w = 16 + static_cast<unsigned>(rng() % 145);
      const unsigned h = 16 + static_cast<unsigned>(rng() % 105);
      // Every fifth picture is interlaced, 80 of the 400. The seeds 2 to 401 stay clear of the
      // large picture's 1.
      small_.push_back(Write("small" + std::to_string(i) + ".gif", w, h, i % 5 == 0, i + 2));
    }
  }
  ~Files() {
    // With an error code remove_all reports failure without throwing, and an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const BenchFile& large() const { return large_; }
  const std::vector<BenchFile>& small() const { return small_; }

 private:
  BenchFile Write(const std::string& name, unsigned w, unsigned h, bool interlaced, uint32_t seed) {
    GifImage image;
    image.width = static_cast<uint16_t>(w);
    image.height = static_cast<uint16_t>(h);
    image.interlaced = interlaced;
    image.pixels = PhotoLike(w, h, seed);
    const auto bytes =
        GifWriter(image.width, image.height).GlobalTable(GifTestPalette(256)).Image(image).Bytes();
    const std::string path = (dir_ / name).string();
    if (!WriteFileBytes(path, bytes)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return {path, size_t{w} * h};
  }

  fs::path dir_;
  BenchFile large_;
  std::vector<BenchFile> small_;
};

const Files& TheFiles() {
  // Made at the first call and destroyed at exit, which removes the folder. The benchmarks call
  // this before their timed loops, so writing the files is not measured.
  static const Files files;
  return files;
}

bool DecodePicdecode(const std::string& path) {
  LmHandle block = nullptr;
  const int result = LoadGIFFile(path.c_str(), &block, 1);
  // Released whatever the result, so blocks do not pile up over the iterations; the release counts
  // in the measured time.
  lm_block_free(block);
  return result == 1;
}

bool SkipExtension(GifFileType* gif) {
  int code;
  GifByteType* data;
  if (DGifGetExtension(gif, &code, &data) != GIF_OK) return false;
  // An extension is a chain of sub-blocks that ends when data becomes null. It must be read to the
  // end before the next record type can be asked for.
  while (data) {
    if (DGifGetExtensionNext(gif, &data) != GIF_OK) return false;
  }
  return true;
}

bool ReadImage(GifFileType* gif, std::vector<uint8_t>& pixels) {
  if (DGifGetImageDesc(gif) != GIF_OK) return false;
  const int w = gif->Image.Width, h = gif->Image.Height;
  // The caller's buffer is reused: resize keeps its capacity, so smaller pictures after a large
  // one allocate nothing.
  pixels.resize(size_t(w) * h);
  // Rows stored in order can be fetched in one call, as if the picture were a single line of w * h
  // pixels.
  if (!gif->Image.Interlace) return DGifGetLine(gif, pixels.data(), w * h) == GIF_OK;
  // The four passes of GIF interlacing. For 16 rows they bring 0 and 8, then 4 and 12, then 2, 6,
  // 10 and 14, then the odd rows, so each row is written once at its final place.
  static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; pass++) {
    for (int y = kStart[pass]; y < h; y += kStep[pass]) {
      if (DGifGetLine(gif, pixels.data() + size_t(y) * w, w) != GIF_OK) return false;
    }
  }
  return true;
}

// giflib's own record loop, decoding every image to 8-bit indexes in picture order.
bool DecodeGiflib(const std::string& path, std::vector<uint8_t>& pixels) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return false;
  bool ok = true;
  GifRecordType type;
  do {
    if (DGifGetRecordType(gif, &type) != GIF_OK) {
      ok = false;
      break;
    }
    // A failed image or extension clears ok and ends the loop; otherwise it runs until the
    // terminator record. With several images the buffer holds the last one.
    if (type == IMAGE_DESC_RECORD_TYPE) ok = ReadImage(gif, pixels);
    if (type == EXTENSION_RECORD_TYPE) ok = SkipExtension(gif);
  } while (ok && type != TERMINATE_RECORD_TYPE);
  // Reached after a failure too, so the file is closed on every path once it has been opened. The
  // result does not depend on the closing.
  DGifCloseFile(gif, &error);
  return ok;
}

void Count(benchmark::State& state, size_t pixels) {
  // pixels is the amount for one iteration; the flag multiplies it by the iteration count before
  // dividing by the time. 12,000,000 pixels in 50 ms would show as 240 million a second.
  state.counters["px/s"] = benchmark::Counter(static_cast<double>(pixels),
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Large_Picdecode(benchmark::State& state) {
  const BenchFile& f = TheFiles().large();
  for (auto _ : state) {
    if (!DecodePicdecode(f.path)) state.SkipWithError("decode failed");
  }
  Count(state, f.pixels);
}

void BM_Large_Giflib(benchmark::State& state) {
  const BenchFile& f = TheFiles().large();
  // Declared outside the loop, so the buffer is allocated by the first decode and reused by the
  // later ones.
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    if (!DecodeGiflib(f.path, pixels)) state.SkipWithError("decode failed");
  }
  Count(state, f.pixels);
}

void BM_Small_Picdecode(benchmark::State& state) {
  size_t total = 0;
  for (const auto& f : TheFiles().small()) total += f.pixels;
  for (auto _ : state) {
    // One iteration is the whole folder, so the time shown is for 400 files and includes opening
    // each of them.
    for (const auto& f : TheFiles().small()) {
      if (!DecodePicdecode(f.path)) state.SkipWithError("decode failed");
    }
  }
  Count(state, total);
}

void BM_Small_Giflib(benchmark::State& state) {
  size_t total = 0;
  for (const auto& f : TheFiles().small()) total += f.pixels;
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    for (const auto& f : TheFiles().small()) {
      if (!DecodeGiflib(f.path, pixels)) state.SkipWithError("decode failed");
    }
  }
  Count(state, total);
}

// Both decoders of a pair read the same files, so their px/s values can be compared directly.
BENCHMARK(BM_Large_Picdecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Small_Picdecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Small_Giflib)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
