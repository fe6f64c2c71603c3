/*
 * Checks ReduceTo256, which turns a true-colour picture into an 8-bit one with a 256-entry colour
 * table. The first tests use pictures whose result can be worked out by hand: one colour, two
 * colours, and a hundred separate cells. The later ones feed a photo and a noisy picture both to
 * the code under test and to ReferenceCut, a plain median cut, and then compare every table entry
 * and pixel index. For that to hold, the reference must keep the same tie rules, rounding and box
 * numbering, not just give similar colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "image/pixel_ops.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

// The defaulted ordering compares red, then green, then blue, which lets std::set hold these
// values.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
  auto operator<=>(const Rgb&) const = default;
};

// A 24-bit block of the given pixels (top row first).
DibSlot Make24(uint32_t w, uint32_t h, const std::vector<Rgb>& px) {
  DibSlot slot;
  AllocDib(slot, 24, w, h);
  TDib dib(slot.get(), false);
  for (uint32_t i = 0; i < px.size(); ++i) {
    // Pixel i lies in row i / w, column i % w. With w = 7, pixel 9 is row 1, column 2, byte 6.
    // Going through Row leaves the row padding out of the sum.
    uint8_t* p = dib.Row(static_cast<int>(i / w)) + 3 * (i % w);
    // A 24-bit DIB stores blue first, then green, then red.
    p[0] = static_cast<uint8_t>(px[i].b), p[1] = static_cast<uint8_t>(px[i].g);
    p[2] = static_cast<uint8_t>(px[i].r);
  }
  return slot;
}

Rgb Entry(const TDib& d, int k) {
  return {d.Colors()[k].red, d.Colors()[k].green, d.Colors()[k].blue};
}

// Looks the index up in the colour table, so a check made with it doesn't depend on how the boxes
// are numbered.
Rgb PixelColour(const TDib& d, int x, int y) {
  return Entry(d, d.Row(y)[x]);
}

DibSlot Reduce(const DibSlot& src) {
  TDib s(src.get(), false);
  DibSlot out;
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. After
  // a failure the slot is still handed back.
  EXPECT_EQ(ReduceTo256(s, out), 1);
  return out;
}

TEST(ReduceTo256, SingleColourRoundsDown) {
  DibSlot out = Reduce(Make24(5, 4, std::vector<Rgb>(20, Rgb{13, 200, 77})));
  TDib d(out.get(), false);
  EXPECT_EQ(d.BitsPerPixel(), 8);
  EXPECT_EQ(d.NumColors(), 256u);
  // Each channel drops to the bottom of its 8-wide cell: 13 / 8 = 1 gives 8, 200 / 8 = 25 gives
  // 200, 77 / 8 = 9 gives 72.
  EXPECT_EQ(Entry(d, 0), (Rgb{8, 200, 72}));
  for (int k = 1; k < 256; ++k) EXPECT_EQ(Entry(d, k), (Rgb{0, 0, 0})) << k;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(d.Row(y)[x], 0);
}

TEST(ReduceTo256, BlackAndWhite) {
  std::vector<Rgb> px;
  for (int i = 0; i < 35; ++i) px.push_back(i % 3 ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
  DibSlot out = Reduce(Make24(7, 5, px));
  TDib d(out.get(), false);
  EXPECT_EQ(Entry(d, 0), (Rgb{0, 0, 0}));
  // White is cell 31 on each axis, and 31 * 8 = 248, so full 255 is not reached. Black comes first
  // because a split leaves the lower cells in the old box and gives the upper ones a new number.
  EXPECT_EQ(Entry(d, 1), (Rgb{248, 248, 248}));
  for (int k = 2; k < 256; ++k) EXPECT_EQ(Entry(d, k), (Rgb{0, 0, 0})) << k;
  for (int i = 0; i < 35; ++i) EXPECT_EQ(d.Row(i / 7)[i % 7], i % 3 ? 1 : 0) << i;
}

TEST(ReduceTo256, HundredCellsGiveOneBoxEach) {
  std::vector<Rgb> px;
  std::set<Rgb> cells;
  for (int i = 0; i < 100; ++i) {
    const Rgb cell{(i * 7) % 32, (i * 13 + 5) % 32, (i * 3 + i / 10) % 32};
    // The cells must differ: a repeated one would leave fewer than 100 boxes and spoil the checks
    // on the entries below 100.
    ASSERT_TRUE(cells.insert(cell).second);
    // Different counts per cell, and values anywhere inside the cell.
    for (int n = 0; n <= i % 4; ++n) px.push_back({cell.r * 8 + n, cell.g * 8 + 7 - n, cell.b * 8});
  }
  const uint32_t w = static_cast<uint32_t>(px.size());
  DibSlot out = Reduce(Make24(w, 1, px));
  TDib d(out.get(), false);
  std::set<Rgb> colours;
  // Collected into a set because the order in which the boxes are split off is not the point here.
  for (int k = 0; k < 100; ++k) colours.insert(Entry(d, k));
  std::set<Rgb> expected;
  for (const Rgb& c : cells) expected.insert({c.r * 8, c.g * 8, c.b * 8});
  EXPECT_EQ(colours, expected);
  for (int k = 100; k < 256; ++k) EXPECT_EQ(Entry(d, k), (Rgb{0, 0, 0}));
  for (uint32_t x = 0; x < w; ++x)
    EXPECT_EQ(PixelColour(d, static_cast<int>(x), 0),
              (Rgb{px[x].r / 8 * 8, px[x].g / 8 * 8, px[x].b / 8 * 8}));
}

// ---- The median cut written out plainly, with a comparison sort, to check the exact output ----

struct RefBox {
  // Range of the cells on each axis: 0 red, 1 green, 2 blue. It may be wider than the cells now in
  // the box, since a split measures only the axis it cut.
  int lo[3], hi[3];
  uint32_t count;
  // Positions in the cells vector, both inclusive. The boxes cover separate stretches of it.
  int first, last;
};

// Takes one 5-bit level out of a packed cell number. Cell 1833 is 1 * 1024 + 25 * 32 + 9, so axes
// 0, 1 and 2 give 1, 25 and 9.
int V(int cell, int axis) {
  return (cell >> (10 - 5 * axis)) & 31;
}

struct Reference {
  std::vector<Rgb> colours;
  // Box index by cell number, -1 for a cell without pixels.
  std::vector<int> box_of_cell;
};

// Counts the pixels of a 24-bit source per cell, then keeps splitting the fullest box until there
// are 240 boxes or one per cell. A box's index is also its place in the colour table.
Reference ReferenceCut(const TDib& s) {
  std::vector<uint32_t> hist(32768, 0);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const uint8_t* p = s.Row(y) + 3 * x;
      uint32_t& c = hist[(p[2] / 8) * 1024 + (p[1] / 8) * 32 + p[0] / 8];
      // The counter stops at 32768, so 40000 equal pixels weigh 32768. That shifts both the split
      // points and the averages, and the result under test has to show the same.
      if (c < 32768) ++c;
    }
  std::vector<int> cells;
  for (int c = 0; c < 32768; ++c)
    if (hist[c]) cells.push_back(c);
  const int n = static_cast<int>(cells.size());
  auto measure = [&](RefBox& b, int axis) {
    // Starts from an inverted range so that the first cell sets both ends. The count restarts too;
    // otherwise measuring three axes would count each pixel three times.
    b.lo[axis] = 31, b.hi[axis] = 0, b.count = 0;
    for (int k = b.first; k <= b.last; ++k) {
      b.lo[axis] = std::min(b.lo[axis], V(cells[k], axis));
      b.hi[axis] = std::max(b.hi[axis], V(cells[k], axis));
      b.count += hist[cells[k]];
    }
  };
  std::vector<RefBox> boxes(1);
  boxes[0].first = 0, boxes[0].last = n - 1;
  for (int a = 0; a < 3; ++a) measure(boxes[0], a);
  while (static_cast<int>(boxes.size()) < std::min(240, n)) {
    int pick = -1;
    // Only a box with at least two cells can be split. The strict comparison lets the earliest box
    // win a tie.
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
      if (boxes[i].first < boxes[i].last && (pick < 0 || boxes[i].count > boxes[pick].count))
        pick = i;
    if (pick < 0) break;
    RefBox box = boxes[pick];
    const int r = box.hi[0] - box.lo[0], g = box.hi[1] - box.lo[1], b = box.hi[2] - box.lo[2];
    // The widest axis is cut. On a tie blue goes before green and green before red: ranges 10, 10,
    // 4 choose green, and 31, 20, 31 choose blue.
    const int axis = g < r ? (b < r ? 0 : 2) : (b < g ? 1 : 2);
    // The cut axis leads and the other two follow as tie breakers. All three levels together
    // identify a cell, so no two compare equal and the unstable std::sort still gives one fixed
    // order.
    const int order[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
    std::sort(cells.begin() + box.first, cells.begin() + box.last + 1, [&](int p, int q) {
      const int* o = order[axis];
      return std::make_tuple(V(p, o[0]), V(p, o[1]), V(p, o[2])) <
             std::make_tuple(V(q, o[0]), V(q, o[1]), V(q, o[2]));
    });
    const uint32_t half = box.count / 2;
    uint32_t s_before = 0;
    int split = box.first;
    for (int k = box.first; k <= box.last; ++k) {
      const uint32_t c = hist[cells[k]];
      if (s_before + c == half) {
        split = k;
        break;
      }
      if (s_before + c >= half) {
        // The cell that crosses the half goes to the lower part if its middle lies below the half.
        // With counts 12 and 23 the half is 17, and 12 + 11 = 23 is not below it, so the split
        // falls after the first cell. With 4 and 1 the half is 2 and the middle is 2 as well; the
        // test for the first cell then keeps the lower part from being empty.
        split = (s_before + c / 2 < half || k == box.first) ? k : k - 1;
        break;
      }
      s_before += c;
    }
    RefBox added = box;
    // The lower part keeps its index and the upper part is appended. This numbering is what the
    // pixel indexes are compared against.
    box.last = split;
    added.first = split + 1;
    measure(box, axis);
    measure(added, axis);
    boxes[pick] = box;
    boxes.push_back(added);
  }
  Reference ref;
  ref.box_of_cell.assign(32768, -1);
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
    // Needs 64 bits: 32768 cells of 32768 pixels at level 31 would pass the 32-bit range.
    uint64_t sum[3] = {0, 0, 0};
    for (int k = boxes[i].first; k <= boxes[i].last; ++k) {
      ref.box_of_cell[cells[k]] = i;
      for (int a = 0; a < 3; ++a) sum[a] += uint64_t{hist[cells[k]]} * V(cells[k], a);
    }
    // The division comes before the multiplication, so the mean is cut to a whole level. Equal
    // counts at levels 3 and 4 give 3 and the colour 24, not 28.
    ref.colours.push_back({static_cast<int>(sum[0] / boxes[i].count * 8),
                           static_cast<int>(sum[1] / boxes[i].count * 8),
                           static_cast<int>(sum[2] / boxes[i].count * 8)});
  }
  return ref;
}

void ExpectMatchesReference(const DibSlot& src) {
  TDib s(src.get(), false);
  const Reference ref = ReferenceCut(s);
  DibSlot out = Reduce(src);
  TDib d(out.get(), false);
  ASSERT_LE(ref.colours.size(), 240u);
  for (int k = 0; k < 256; ++k) {
    // Entries beyond the last box must be black.
    const Rgb want = k < static_cast<int>(ref.colours.size()) ? ref.colours[k] : Rgb{0, 0, 0};
    ASSERT_EQ(Entry(d, k), want) << k;
  }
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const uint8_t* p = s.Row(y) + 3 * x;
      ASSERT_EQ(d.Row(y)[x], ref.box_of_cell[(p[2] / 8) * 1024 + (p[1] / 8) * 32 + p[0] / 8]);
    }
}

TEST(ReduceTo256, PhotoMatchesTheMedianCutExactly) {
  DibSlot photo = MakePhotoDib(320, 200);
  ExpectMatchesReference(photo);
  DibSlot out = Reduce(photo);
  TDib d(out.get(), false);
  std::set<Rgb> used;
  for (int k = 0; k < 240; ++k) used.insert(Entry(d, k));
  // Guards against a photo too plain to test much. The count may stay below 240 because different
  // boxes can average to the same colour.
  EXPECT_GT(used.size(), 200u);
  for (int k = 240; k < 256; ++k) EXPECT_EQ(Entry(d, k), (Rgb{0, 0, 0}));
}

// Flat areas of over 32768 pixels saturate their counters; noise gives thousands of cells.
TEST(ReduceTo256, SaturatedCountersAndNoiseMatchTheMedianCut) {
  std::vector<Rgb> px;
  const std::vector<uint8_t> noise = PatternRows(24, 300, 300, 11);
  for (int i = 0; i < 300 * 300; ++i) {
    if (i < 40000) {
      px.push_back({200, 10, 30});
    } else if (i < 75000) {
      // Levels 100 and 108 fall in neighbouring red cells, 12 and 13, with 17500 pixels each,
      // below the limit of the counter.
      px.push_back({i % 2 ? 100 : 108, 100, 100});
    } else {
      // Halved green and fixed blue allow at most 32 * 16 * 1 = 512 cells here.
      px.push_back({noise[3 * i % noise.size()], noise[(3 * i + 1) % noise.size()] / 2, 60});
    }
  }
  ExpectMatchesReference(Make24(300, 300, px));
}

// Other true-colour depths read as what they hold: 5-5-5 words and blue-green-red-unused.
TEST(ReduceTo256, SixteenAndThirtyTwoBitSources) {
  DibSlot photo = MakePhotoDib(37, 23);
  TDib p(photo.get(), false);
  DibSlot expected = Reduce(photo);
  TDib e(expected.get(), false);
  for (uint32_t bits : {16u, 32u}) {
    SCOPED_TRACE(bits);
    DibSlot deep;
    ASSERT_NE(AllocDib(deep, bits, 37, 23), nullptr);
    TDib dv(deep.get(), false);
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x) {
        const uint8_t* s = p.Row(y) + 3 * x;
        uint8_t* o = dv.Row(y) + x * static_cast<int>(bits / 8);
        if (bits == 32) {
          std::memcpy(o, s, 3);
          // Not zero, so that reading the unused byte as colour would change the result.
          o[3] = 0xFF;
        } else {
          // Keeps the top five bits of each channel, the same ones that choose the cell of a
          // 24-bit pixel. The table and the indexes must therefore come out equal.
          const uint32_t v = (s[2] >> 3) << 10 | (s[1] >> 3) << 5 | (s[0] >> 3);
          o[0] = static_cast<uint8_t>(v), o[1] = static_cast<uint8_t>(v >> 8);
        }
      }
    DibSlot out;
    ASSERT_EQ(ReduceTo256(dv, out), 1);
    TDib d(out.get(), false);
    EXPECT_EQ(std::memcmp(d.Colors(), e.Colors(), 1024), 0);
    // Compares the 37 pixels of a row and leaves out its padding.
    for (int y = 0; y < 23; ++y) EXPECT_EQ(std::memcmp(d.Row(y), e.Row(y), 37), 0);
  }
}

TEST(ReduceTo256, SourceMayBeTheSlotsOwnBlockAndEightBitsIsRefused) {
  DibSlot slot = MakePhotoDib(16, 16);
  {
    // The view lies on the block that the call replaces, so it ends with this scope and a new one
    // is made afterwards.
    TDib s(slot.get(), false);
    ASSERT_EQ(ReduceTo256(s, slot), 1);
  }
  TDib d(slot.get(), false);
  EXPECT_EQ(d.BitsPerPixel(), 8);
  const LmHandle before = slot.get();
  MessageRecorder boxes;
  EXPECT_EQ(ReduceTo256(d, slot), 0);
  // A refused call must leave the slot with the same block, and without a message.
  EXPECT_EQ(slot.get(), before);
  EXPECT_EQ(boxes.count(), 0u);
}

}  // namespace
