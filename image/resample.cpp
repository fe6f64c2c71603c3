// ResampleDib: columns first, then rows. Each output row is the weighted sum of its source rows
// (read straight from the picture, kept as 16-bit values with 6 fraction bits), then that one
// wide row is filtered across. Weights are 14-bit integers; the sums run in SSE2 lanes of
// 16-bit products, two source rows or two source pixels per multiply-add.
#include "image/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// MakeResampleAxis works out, for each output column and row, where its source window starts and
// its integer weights; the pixel loops then use only these tables. ResampleRow makes one output
// row in two steps: SumColumns fills the wide row in RowBuffers and FilterAcross turns it into
// destination bytes. An output row depends on no other output row, so ResampleInto can split the
// height among threads, each with its own buffers, and RowResampler can make single rows with the
// same code.
constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
constexpr int kMidBits = 6;  // fraction bits of the column sums
// A full byte becomes 255 * 16384 >> 8 = 16320, about half the 16-bit range, which leaves headroom
// for Lanczos overshoot. The second pass shifts by 20: 16320 * 16384 >> 20 is 255 again.
constexpr int kMidShift = kWeightBits - kMidBits;
constexpr int kOutShift = kWeightBits + kMidBits;
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kRowsPerThread = 16;  // fewer rows are not worth a thread

double Sinc(double x) {
  // The limit at 0 is 1; computing it would divide zero by zero.
  return x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
}

double Lanczos3(double x) {
  return std::fabs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0.0;
}

// The source pixels output pixel `i` draws on, with their weights before normalising.
void RawWeights(ResampleFilter filter, uint32_t source, double scale, uint32_t i, int64_t& lo,
                std::vector<double>& w) {
  w.clear();
  if (filter == ResampleFilter::kArea) {
    // Each weight is the length of the source pixel that the output pixel covers. From 5 pixels to
    // 2 the scale is 2.5: output 0 spans 0 to 2.5 with weights 1, 1, 0.5, and output 1 starts at
    // source pixel 2 with 0.5, 1, 1.
    const double from = i * scale, to = (i + 1) * scale;
    lo = static_cast<int64_t>(from);
    const auto hi = std::min<int64_t>(source, static_cast<int64_t>(std::ceil(to)));
    for (int64_t s = lo; s < hi; ++s)
      w.push_back(std::min(to, double(s + 1)) - std::max(from, double(s)));
    return;
  }
  // Shrinking widens the filter in step with the scale so that no source pixel is skipped;
  // enlarging keeps its natural reach of 3 pixels to each side.
  const double stretch = std::max(scale, 1.0);
  // The halves line up pixel centres rather than edges. At scale 2, output 10 is centred on 20.5
  // and its window runs from pixel 15 to 26. Near a border the window is cut short, and dividing
  // by the sum in Quantise makes up for the lost weights.
  const double centre = (i + 0.5) * scale - 0.5;
  lo = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(centre - 3 * stretch)));
  const auto hi =
      std::min<int64_t>(source - 1, static_cast<int64_t>(std::floor(centre + 3 * stretch)));
  for (int64_t s = lo; s <= hi; ++s) w.push_back(Lanczos3((double(s) - centre) / stretch));
}

// Rounded to 14 bits; what rounding leaves over goes to the largest weight, so that a flat
// picture stays flat.
void Quantise(const std::vector<double>& w, int16_t* out) {
  double sum = 0;
  for (double v : w) sum += v;
  int total = 0;
  size_t largest = 0;
  for (size_t k = 0; k < w.size(); ++k) {
    out[k] = static_cast<int16_t>(std::lround(w[k] / sum * kOne));
    total += out[k];
    if (out[k] > out[largest]) largest = k;
  }
  // The leftover can have either sign. Weights 1, 1, 0.5 round to 6554, 6554, 3277, which is
  // 16385, so the first of the largest drops to 6553.
  out[largest] = static_cast<int16_t>(out[largest] + kOne - total);
}

// Output rows y0..y1 of one band. `mid` holds one row of column sums, padded for the wide loads.
struct Band {
  // The band owns none of these; pictures and axes must outlive it.
  const TDib* source;
  const ResampleAxis* across;
  const ResampleAxis* down;
  const TDib* out;
  // y1 is the row after the last.
  uint32_t y0, y1;
};

// `rows` has room for the taps; rows past the picture's end have weight 0.
void SumColumns(const Band& b, uint32_t y, const uint8_t** rows, int32_t* acc, int16_t* mid,
                size_t n) {
  const uint32_t taps = b.down->taps;
  const int16_t* w = &b.down->weights[size_t{y} * taps];
  const uint32_t first = b.down->first[y];
  const auto last_row = static_cast<uint32_t>(b.source->Height() - 1);
  // The clamp gives zero-weight taps a row that exists, because the loops below read every tap's
  // row whatever its weight.
  for (uint32_t k = 0; k < taps; ++k) rows[k] = b.source->Row(int(std::min(first + k, last_row)));
  auto row = [rows](uint32_t k) { return rows[k]; };
  size_t x = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  // Half of the divisor, added up front, makes the right shift round to nearest.
  const __m128i round = _mm_set1_epi32(1 << (kMidShift - 1));
  for (; x + 16 <= n; x += 16) {
    __m128i s0 = round, s1 = round, s2 = round, s3 = round;
    for (uint32_t k = 0; k < taps; k += 2) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row(k) + x));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row(k + 1) + x));
      // Two weights share each 32-bit lane, w[k] in the low half, to match the interleaved bytes
      // of rows k and k + 1, so one multiply-add yields both products summed. The unsigned casts
      // keep a negative w[k] from spreading its sign into the other weight. Reading w[k + 1]
      // relies on an even tap count.
      const __m128i pair = _mm_set1_epi32((int(uint16_t(w[k + 1])) << 16) | uint16_t(w[k]));
      const __m128i alo = _mm_unpacklo_epi8(a, zero), ahi = _mm_unpackhi_epi8(a, zero);
      const __m128i clo = _mm_unpacklo_epi8(c, zero), chi = _mm_unpackhi_epi8(c, zero);
      s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi16(alo, clo), pair));
      s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi16(alo, clo), pair));
      s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi16(ahi, chi), pair));
      s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi16(ahi, chi), pair));
    }
    // Packing s0 with s1, and s2 with s3, restores the order in which the unpacking split the 16
    // values.
    const __m128i lo =
        _mm_packs_epi32(_mm_srai_epi32(s0, kMidShift), _mm_srai_epi32(s1, kMidShift));
    const __m128i hi =
        _mm_packs_epi32(_mm_srai_epi32(s2, kMidShift), _mm_srai_epi32(s3, kMidShift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + x), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + x + 8), hi);
  }
#endif
  // What is left over from the blocks of 16 is summed one value at a time with the same rounding
  // and shift: a row of 60 values has 48 done above and 12 here. Without SSE2 the whole row goes
  // this way.
  if (x == n) return;
  std::fill(acc + x, acc + n, 1 << (kMidShift - 1));
  for (uint32_t k = 0; k < taps; ++k) {
    const uint8_t* r = row(k);
    for (size_t i = x; i < n; ++i) acc[i] += w[k] * r[i];
  }
  for (size_t i = x; i < n; ++i) mid[i] = static_cast<int16_t>(acc[i] >> kMidShift);
}

void FilterAcross(const Band& b, const int16_t* mid, uint8_t* dst) {
  const uint32_t taps = b.across->taps;
  const auto width = static_cast<uint32_t>(b.out->Width());
  for (uint32_t x = 0; x < width; ++x) {
    const int16_t* w = &b.across->weights[size_t{x} * taps];
    const int16_t* p = mid + 3 * size_t{b.across->first[x]};
#ifdef __SSE2__
    __m128i s = _mm_set1_epi32(1 << (kOutShift - 1));
    for (uint32_t k = 0; k < taps; k += 2, p += 6) {
      // Each load takes four values, the pixel's three channels and one of the next pixel; the
      // fourth lane is summed along and dropped at the end.
      const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
      const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 3));
      const __m128i pair = _mm_set1_epi32((int(uint16_t(w[k + 1])) << 16) | uint16_t(w[k]));
      s = _mm_add_epi32(s, _mm_madd_epi16(_mm_unpacklo_epi16(a, c), pair));
    }
    s = _mm_srai_epi32(s, kOutShift);
    // The saturating packs clamp to 0..255, which Lanczos needs because its negative weights can
    // push a sum beyond either end.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(s, s), s);
    const auto v = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    // Writing three single bytes leaves whatever follows the row's last pixel alone.
    dst[3 * x] = uint8_t(v), dst[3 * x + 1] = uint8_t(v >> 8), dst[3 * x + 2] = uint8_t(v >> 16);
#else
    int32_t s[3] = {1 << (kOutShift - 1), 1 << (kOutShift - 1), 1 << (kOutShift - 1)};
    for (uint32_t k = 0; k < taps; ++k, p += 3)
      for (int c = 0; c < 3; ++c) s[c] += w[k] * p[c];
    for (int c = 0; c < 3; ++c) dst[3 * x + c] = uint8_t(std::clamp(s[c] >> kOutShift, 0, 255));
#endif
  }
}

// What one band's rows are summed in.
struct RowBuffers {
  explicit RowBuffers(const Band& b)
      : n(3 * size_t(b.source->Width())),
        acc(n),
        // Room for the last window's zero weights and the 4-value loads past the last pixel.
        mid(n + 3 * size_t{b.across->taps} + 8, 0),
        rows(b.down->taps) {}
  // Counts channel values, three per source pixel. It has to stay the first member, since the
  // sizes of acc and mid are taken from it.
  size_t n;
  std::vector<int32_t> acc;
  std::vector<int16_t> mid;
  std::vector<const uint8_t*> rows;
};

void ResampleRow(const Band& b, uint32_t y, RowBuffers& buf) {
  SumColumns(b, y, buf.rows.data(), buf.acc.data(), buf.mid.data(), buf.n);
  FilterAcross(b, buf.mid.data(), b.out->Row(int(y)));
}

// Buffers are made per band, so threads running side by side share only what they read and write
// separate output rows.
void RunBand(const Band& b) {
  RowBuffers buf(b);
  for (uint32_t y = b.y0; y < b.y1; ++y) ResampleRow(b, y, buf);
}

}  // namespace

ResampleAxis MakeResampleAxis(ResampleFilter filter, uint32_t source, uint32_t target) {
  ResampleAxis axis;
  if (source == 0 || target == 0) return axis;
  const double scale = double(source) / target;
  // Two passes are needed: the common tap count is the widest window of any output pixel, known
  // only when all windows exist.
  std::vector<std::vector<double>> raw(target);
  std::vector<int64_t> lo(target);
  for (uint32_t i = 0; i < target; ++i) {
    RawWeights(filter, source, scale, i, lo[i], raw[i]);
    axis.taps = std::max<uint32_t>(axis.taps, uint32_t(raw[i].size()));
  }
  axis.taps += axis.taps & 1;  // the multiply-adds take two at a time
  axis.first.resize(target);
  // The zero fill supplies the trailing weights of shorter windows, since Quantise writes only as
  // many as the window has.
  axis.weights.assign(size_t{target} * axis.taps, 0);
  for (uint32_t i = 0; i < target; ++i) {
    axis.first[i] = static_cast<uint32_t>(lo[i]);
    Quantise(raw[i], &axis.weights[size_t{i} * axis.taps]);
  }
  return axis;
}

void ResampleInto(const TDib& source, const TDib& dest, ResampleFilter filter, unsigned threads) {
  const auto width = uint32_t(dest.Width()), height = uint32_t(dest.Height());
  const ResampleAxis across = MakeResampleAxis(filter, uint32_t(source.Width()), width);
  const ResampleAxis down = MakeResampleAxis(filter, uint32_t(source.Height()), height);
  // A thread is added for each full 16 rows, up to the number allowed: 100 rows with 8 threads
  // allowed give 6 bands, and fewer than 32 rows stay on the calling thread.
  const uint32_t bands = std::clamp<uint32_t>(height / kRowsPerThread, 1, std::max(threads, 1u));
  // Each band ends where the next begins, by the same formula, so every row is made exactly once:
  // 100 rows in 6 bands split at 16, 33, 50, 66 and 83. The product is 64-bit so it cannot wrap.
  auto band = [&](uint32_t i) {
    return Band{&source,
                &across,
                &down,
                &dest,
                uint32_t(uint64_t{height} * i / bands),
                uint32_t(uint64_t{height} * (i + 1) / bands)};
  };
  std::vector<std::thread> workers;
  for (uint32_t i = 1; i < bands; ++i) workers.emplace_back(RunBand, band(i));
  RunBand(band(0));
  // The bands point at the local axes, so all workers must finish before this function returns.
  for (std::thread& t : workers) t.join();
}

bool ResampleDib(const TDib& source, uint32_t width, uint32_t height, ResampleFilter filter,
                 DibSlot& out, unsigned threads) {
  if (source.BitsPerPixel() != 24 || source.Width() <= 0 || source.Height() <= 0 || width == 0 ||
      height == 0)
    return false;
  LmHandle block = AllocDibBlock(24, width, height);
  if (!block) return false;
  ResampleInto(source, TDib(block, false), filter, threads);
  // The slot is changed only once the new pixels are complete.
  out.reset(block);
  return true;
}

// The band points at the axes in this same object, so a State must not be copied or moved; the
// unique_ptr keeps it at one address.
struct RowResampler::State {
  State(const TDib& source, const TDib& dest, ResampleFilter filter)
      : across(MakeResampleAxis(filter, uint32_t(source.Width()), uint32_t(dest.Width()))),
        down(MakeResampleAxis(filter, uint32_t(source.Height()), uint32_t(dest.Height()))),
        band{&source, &across, &down, &dest, 0, uint32_t(dest.Height())},
        buffers(band) {}
  // Declaration order matters: the buffers take their sizes from the axes through the band, so the
  // axes must be built first.
  ResampleAxis across, down;
  Band band;
  RowBuffers buffers;
};

RowResampler::RowResampler(const TDib& source, const TDib& dest, ResampleFilter filter)
    : state_(std::make_unique<State>(source, dest, filter)) {}

// Defined here because deleting a State needs its full definition, which the header does not have.
RowResampler::~RowResampler() = default;

uint32_t RowResampler::RowsNeeded(uint32_t y) const {
  const auto height = uint32_t(state_->band.source->Height());
  // Covers exactly the rows SumColumns loads, zero-weight taps included: a window starting at row
  // 90 with 12 taps in a picture of 100 rows needs 100. `y` must be below the destination's
  // height.
  return std::min(state_->down.first[y] + state_->down.taps, height);
}

// Rows may be made in any order, as nothing carries over between them, but calls on one object
// must not overlap because they share its buffers.
void RowResampler::MakeRow(uint32_t y) {
  ResampleRow(state_->band, y, state_->buffers);
}
