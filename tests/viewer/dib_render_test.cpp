// The painter's view of a picture: any part, at any shown size, from the rows of every depth,
// against the whole picture converted and sampled.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <vector>

#include "image/gif_animation.h"
#include "image/packed_dib.h"
#include "viewer/dib_image.h"
#include "viewer/dib_render.h"

namespace {

// A w x h picture of `bits` whose bytes follow a pattern, with a colour table below 16 bits.
DibSlot Patterned(uint32_t bits, uint32_t w, uint32_t h) {
  const DibHeaders headers = BuildDibHeaders(bits, w, h);
  const uint32_t entries = bits <= 8 ? 1u << bits : 0;
  DibSlot slot(lm_block_alloc(kDibHeaderSize + 4 * entries + size_t{headers.stride} * h));
  auto* start = static_cast<uint8_t*>(lm_block_lock(slot.get()));
  std::memcpy(start, &headers.header, sizeof headers.header);
  auto* colours = reinterpret_cast<RgbQuad*>(start + kDibHeaderSize);
  for (uint32_t i = 0; i < entries; ++i)
    colours[i] = {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i),
                  static_cast<uint8_t>(i * 11), 0};
  uint8_t* rows = start + kDibHeaderSize + 4 * entries;
  for (size_t i = 0; i < size_t{headers.stride} * h; ++i)
    rows[i] = static_cast<uint8_t>(i * 7 + i / 13);
  lm_block_unlock(slot.get());
  return slot;
}

TEST(DibRender, EveryDepthAtEverySizeShowsThePixelsUnderIt) {
  struct Case {
    QSize shown;
    QRect area;
  };
  const Case cases[] = {
      {{37, 23}, {0, 0, 37, 23}},     // 1:1, the whole picture
      {{37, 23}, {5, 3, 20, 11}},     // 1:1, a part, as after scrolling
      {{18, 11}, {0, 0, 18, 11}},     // a half
      {{9, 5}, {2, 1, 7, 4}},         // a quarter, a part
      {{100, 60}, {40, 10, 60, 50}},  // fitted to a larger area
      {{37, 23}, {30, 20, 50, 50}},   // reaching past the picture: clipped
  };
  for (uint32_t bits : {1u, 4u, 8u, 16u, 24u, 32u}) {
    const DibSlot slot = Patterned(bits, 37, 23);
    const TDib dib(slot.get(), false);
    ASSERT_TRUE(dib.IsOk()) << bits;
    const QImage whole = DibToImage(dib).convertToFormat(QImage::Format_RGB32);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << bits << " bits, shown " << c.shown.width() << "x" << c.shown.height());
      const QImage part = RenderDibArea(dib, DibColorTable(dib), c.shown, c.area);
      const QRect clipped = c.area & QRect(QPoint(0, 0), c.shown);
      ASSERT_EQ(part.size(), clipped.size());
      for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
          const int sx = (clipped.x() + x) * 37 / c.shown.width();
          const int sy = (clipped.y() + y) * 23 / c.shown.height();
          ASSERT_EQ(part.pixel(x, y), whole.pixel(sx, sy)) << x << "," << y;
        }
    }
  }
}

TEST(DibRender, IndexesBeyondTheTableShowBlackAndEmptyAreasGiveNothing) {
  const DibSlot slot = Patterned(8, 4, 2);
  const TDib dib(slot.get(), false);
  const QImage part = RenderDibArea(dib, {qRgb(1, 2, 3)}, {4, 2}, {0, 0, 4, 2});
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(part.pixel(x, y), dib.Row(y)[x] == 0 ? qRgb(1, 2, 3) : qRgb(0, 0, 0));
  EXPECT_TRUE(RenderDibArea(dib, {}, {4, 2}, {10, 10, 5, 5}).isNull());
  EXPECT_TRUE(RenderDibArea(dib, {}, {0, 0}, {0, 0, 4, 2}).isNull());
}

// Opaque pixels keep their colour, clear ones show the checkerboard, half ones lie between; the
// mask is sampled as the picture is, at a half too.
TEST(DibRender, AlphaShowsOverACheckerboard) {
  const DibSlot slot = Patterned(24, 20, 10);
  const TDib dib(slot.get(), false);
  std::vector<uint8_t> alpha(200);
  for (size_t i = 0; i < alpha.size(); ++i)
    alpha[i] = static_cast<uint8_t>(i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : 128);
  for (const QSize shown : {QSize(20, 10), QSize(10, 5)}) {
    const QRect area(QPoint(0, 0), shown);
    const QImage plain = RenderDibArea(dib, {}, shown, area);
    QImage over = plain;
    ShowOverChecks(over, alpha.data(), dib, shown, area);
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const int sx = x * 20 / shown.width(), sy = y * 10 / shown.height();
        const uint8_t a = alpha[size_t(sy) * 20 + size_t(sx)];
        const int check = ((x / 8 + y / 8) % 2) ? 0xCC : 0xFF;
        const QRgb want = a == 255 ? plain.pixel(x, y) : a == 0 ? qRgb(check, check, check) : 0;
        if (a == 128) {
          EXPECT_NEAR(qRed(over.pixel(x, y)), (qRed(plain.pixel(x, y)) + check) / 2, 1);
        } else {
          EXPECT_EQ(over.pixel(x, y), want) << x << "," << y;
        }
      }
  }
}

// A playing animation's screen paints as its picture would: the same pixels sampled at every
// size and part, the transparent ones over the same checkerboard, at any place in the window.
TEST(DibRender, AnAnimationsScreenPaintsAsItsPicture) {
  const uint32_t w = 37, h = 23;
  std::vector<uint32_t> pixels(size_t{w} * h);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = i % 5 == 0 ? 0 : 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  for (const bool transparent : {true, false}) {
    if (!transparent)
      for (uint32_t& p : pixels) p |= 0xFF000000u;
    std::vector<uint8_t> alpha;
    const DibSlot slot(GifScreenToDib(pixels.data(), w, h, &alpha));
    const TDib dib(slot.get(), false);
    const ScreenPixels screen{pixels.data(), QSize(w, h), transparent};
    for (const auto& [shown, area] : {std::pair{QSize(37, 23), QRect(0, 0, 37, 23)},
                                      {QSize(37, 23), QRect(9, 3, 20, 17)},
                                      {QSize(18, 11), QRect(0, 0, 18, 11)},
                                      {QSize(60, 41), QRect(13, 10, 40, 30)}}) {
      QImage want = RenderDibArea(dib, {}, shown, area);
      if (transparent) ShowOverChecks(want, alpha.data(), dib, shown, area);
      QImage window(70, 50, QImage::Format_RGB32);
      window.fill(Qt::magenta);
      {
        QPainter p(&window);
        p.translate(-3, -5);  // scrolled
        PaintScreenArea(p, screen, shown, area, QPoint(10, 12));
      }
      EXPECT_EQ(window.copy(7, 7, area.width(), area.height()), want)
          << transparent << " " << shown.width() << " " << area.x();
    }
  }
}

}  // namespace
