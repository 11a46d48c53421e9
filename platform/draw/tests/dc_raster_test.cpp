// Shapes, pixels, block copies, images, clipping, saved state and device conversions.
#include <gtest/gtest.h>

#include <array>

#include <QPainter>

#include "drawtestutil.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/surface.h"

using namespace platform;
using drawtest::at;
using drawtest::countColor;
using drawtest::inkBox;

namespace {

constexpr Color kWhite = 0xffffff;
// Blue is the highest of the three colour bytes.
constexpr Color kBlue = 0xff0000;
constexpr Color kGreen = 0x00ff00;

TEST(DrawShapes, RectangleOutlineAndFillFollowTheRightBottomRule) {
  QImage img = makeBitmap(30, 30, kWhite);
  DC dc(img);
  dc.selectPen(solidPen(1, kBlue));
  dc.selectBrush(solidBrush(kGreen));
  dc.rectangle(Rect{5, 5, 15, 12});
  // Right and bottom are exclusive: the outline covers columns 5 to 14 and rows 5 to 11.
  EXPECT_EQ(inkBox(img, kWhite), (Rect{5, 5, 15, 12}));
  // Two rows of 10 and, between them, two columns of 5 make 30 blue pixels. The inside is 8 by 5.
  EXPECT_EQ(countColor(img, kBlue), 2 * 10 + 2 * 5);
  EXPECT_EQ(countColor(img, kGreen), 8 * 5);
  // Without a pen the fill is one pixel smaller each way.
  QImage bare = makeBitmap(30, 30, kWhite);
  DC bareDc(bare);
  bareDc.selectStock(StockObject::NullPen);
  bareDc.selectBrush(solidBrush(kGreen));
  bareDc.rectangle(Rect{5, 5, 15, 12});
  EXPECT_EQ(inkBox(bare, kWhite), (Rect{5, 5, 14, 11}));
}

TEST(DrawShapes, FillFrameAndInvertRect) {
  QImage img = makeBitmap(20, 20, kWhite);
  DC dc(img);
  dc.fillRect(Rect{2, 2, 10, 10}, kBlue);
  EXPECT_EQ(countColor(img, kBlue), 64);
  dc.frameRect(Rect{12, 12, 18, 18}, kGreen);
  // A frame one pixel thick around 6 by 6 pixels has 4 * 6 - 4 = 20 of them.
  EXPECT_EQ(countColor(img, kGreen), 20);
  dc.invertRect(Rect{0, 0, 4, 4});
  // Inverting turns the white corner black. Pixel (3, 3) was already blue, so it becomes 0x00ffff.
  EXPECT_EQ(at(img, 0, 0), 0u);
  EXPECT_EQ(at(img, 3, 3), kBlue ^ 0xffffffu);
  dc.fillRect(Rect{0, 0, 5, 5}, kNullBrush);  // draws nothing
  EXPECT_EQ(at(img, 0, 0), 0u);
  // Corners in either order, and far outside the device, fill what lies on it.
  dc.fillRect(Rect{2000000000, 20, -2000000000, 19}, kGreen);
  // The swapped corners still mean row 19, cut to the 20 columns of the device. The frame ends at
  // row 17, so the two counts do not overlap.
  EXPECT_EQ(countColor(img, kGreen), 20 + 20) << "the frame and row 19";
}

TEST(DrawShapes, XorMarkerDrawnTwiceLeavesThePictureAsItWas) {
  Surface surface(60, 40, 0);
  {
    DC erase(surface);
    // The vertical lines stand at every tenth column, so the marker crosses the one at x = 20 and
    // is combined with two different colours.
    erase.selectPen(solidPen(1, rgb(128, 128, 0)));
    for (int x = 0; x < 60; x += 10) {
      erase.moveTo(x, 0);
      erase.lineTo(x, 40);
    }
  }
  // copy() makes a deep copy, which later painting on the surface cannot change.
  const QImage before = surface.image().copy();
  // Each DC starts with its own default state, so the marker selects its objects and mode every
  // time. The null brush leaves the inside of the ellipse alone.
  auto marker = [&](DC& dc) {
    dc.selectStock(StockObject::NullBrush);
    dc.selectStock(StockObject::WhitePen);
    dc.setRop2(Rop2::Xor);
    dc.ellipse(Rect{18, 18, 23, 23});
  };
  {
    DC paint(surface);
    marker(paint);
  }
  EXPECT_NE(surface.image(), before);
  EXPECT_TRUE(inkBox(surface.image(), 0).contains(Point{18, 20}));
  {
    DC paint(surface);
    marker(paint);
  }
  EXPECT_EQ(surface.image(), before);
}

TEST(DrawPixels, SetAndGetRespectTheDeviceAndTheClip) {
  QImage img = makeBitmap(10, 10, kWhite);
  DC dc(img);
  // setPixel returns the colour it wrote, or kInvalidColor when the point is off the device or
  // outside the clip.
  EXPECT_EQ(dc.setPixel(3, 4, kBlue), kBlue);
  EXPECT_EQ(dc.getPixel(3, 4), kBlue);
  EXPECT_EQ(dc.getPixel(10, 0), kInvalidColor);
  EXPECT_EQ(dc.setPixel(-1, 0, kBlue), kInvalidColor);
  dc.setClipRect(Rect{5, 5, 10, 10});
  EXPECT_EQ(dc.setPixel(1, 1, kBlue), kInvalidColor);
  EXPECT_EQ(at(img, 1, 1), kWhite);
  dc.setPixel(6, 6, kGreen);
  EXPECT_EQ(at(img, 6, 6), kGreen);
}

TEST(DrawBlocks, CopyOntoItselfScrollsThePixels) {
  Surface surface(40, 10, kWhite);
  {
    DC dc(surface);
    // Every column gets its own shade of red, up to 39 * 5 = 195, so a pixel copied from the wrong
    // place is noticed.
    for (int x = 0; x < 40; ++x) dc.setPixel(x, 5, rgb(x * 5, 0, 0));
    // Scroll left by 7: the picture moves before it is read again.
    dc.bitBlt(0, 0, 33, 10, dc, 7, 0);
  }
  // Column 0 now shows what was in column 7, and column 32 what was in column 39. Reading pixels
  // already overwritten would repeat the first columns instead.
  for (int x = 0; x < 33; ++x) EXPECT_EQ(surface.pixel(x, 5), rgb((x + 7) * 5, 0, 0)) << x;
  for (int x = 33; x < 40; ++x) EXPECT_EQ(surface.pixel(x, 5), rgb(x * 5, 0, 0)) << "left alone";
}

struct BlitCase {
  BlitOp op;
  Color expected;  // source 0x0000f0 onto destination 0x00ff0f
};

class BlitOps : public testing::TestWithParam<BlitCase> {};

TEST_P(BlitOps, CombineSourceAndDestination) {
  const auto [op, expected] = GetParam();
  QImage src = makeBitmap(4, 4, 0x0000f0);
  QImage dst = makeBitmap(8, 8, 0x00ff0f);
  DC srcDc(src);
  DC dc(dst);
  // The block covers pixels 2 to 5 each way, so (6, 6) is the first one past its corner.
  dc.bitBlt(2, 2, 4, 4, srcDc, 0, 0, op);
  EXPECT_EQ(at(dst, 3, 3), expected);
  EXPECT_EQ(at(dst, 0, 0), 0x00ff0fu);
  EXPECT_EQ(at(dst, 6, 6), 0x00ff0fu);
}

std::string blitCaseName(const testing::TestParamInfo<BlitCase>& info) {
  // Indexed by the numeric value of BlitOp, so the order of the names must follow the enum.
  static const char* const names[] = {"Copy", "Or", "And", "Xor", "NotSource", "InvertDest", "Black", "White"};
  return names[static_cast<int>(info.param.op)];
}

// The two colours have no set bit in common, so And gives 0 and both Or and Xor give 0x00ffff.
// NotSource ignores the destination and InvertDest ignores the source.
INSTANTIATE_TEST_SUITE_P(DrawOps, BlitOps,
                         testing::Values(BlitCase{BlitOp::Copy, 0x0000f0}, BlitCase{BlitOp::Or, 0x00ffff},
                                         BlitCase{BlitOp::And, 0x000000}, BlitCase{BlitOp::Xor, 0x00ffff},
                                         BlitCase{BlitOp::NotSource, 0xffff0f},
                                         BlitCase{BlitOp::InvertDest, 0xff00f0},
                                         BlitCase{BlitOp::Black, 0}, BlitCase{BlitOp::White, 0xffffff}), blitCaseName);

TEST(DrawImages, PaletteImageAtSizeAndStretchedWithoutSmoothing) {
  const std::array<Color, 4> palette{rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(10, 20, 30)};
  // Two rows of two pixels, stored bottom-up with rows padded to 4 bytes.
  const std::array<std::uint8_t, 8> bytes{2, 3, 0, 0, 0, 1, 0, 0};
  // Bottom-up storage makes the second stored row, 0 1, the top of the picture and the first, 2 3,
  // the bottom.
  const QImage pic = indexedImageFromBytes(bytes.data(), 2, 2, 4, palette, true);
  QImage img = makeBitmap(60, 60, kWhite);
  DC dc(img);
  dc.drawImage(0, 0, pic);
  EXPECT_EQ(at(img, 0, 0), palette[0]);
  EXPECT_EQ(at(img, 1, 0), palette[1]);
  EXPECT_EQ(at(img, 0, 1), palette[2]);
  EXPECT_EQ(at(img, 1, 1), palette[3]);
  EXPECT_EQ(at(img, 2, 0), kWhite);
  dc.drawImage(Rect{10, 10, 50, 50}, pic);
  // Each source pixel becomes a sharp 20 x 20 block.
  for (int y = 10; y < 50; ++y) {
    for (int x = 10; x < 50; ++x) {
      // At (35, 12) this is (2 / 20) * 2 + 25 / 20 = 1, the top right source pixel.
      const int index = ((y - 10) / 20) * 2 + (x - 10) / 20;
      ASSERT_EQ(at(img, x, y), palette[static_cast<std::size_t>(index)]) << x << "," << y;
    }
  }
  EXPECT_EQ(at(img, 50, 50), kWhite);
  // A one-column strip from part of the image.
  dc.drawImage(Rect{55, 0, 56, 30}, pic, Rect{1, 0, 2, 2});
  // The source rectangle is the right column, entries 1 and 3. Stretched over 30 rows they take 15
  // each, so rows 5 and 25 lie well inside their halves.
  EXPECT_EQ(at(img, 55, 5), palette[1]);
  EXPECT_EQ(at(img, 55, 25), palette[3]);
}

TEST(DrawState, SaveAndRestoreBringBackObjectsModesAndClip) {
  QImage img = makeBitmap(20, 20, kWhite);
  DC dc(img);
  dc.selectPen(solidPen(2, kBlue));
  dc.setTextColor(kGreen);
  // save returns the new depth. The background mode, raster operation and clip have not been set
  // yet, so their defaults are what restore must bring back.
  const int depth = dc.save();
  EXPECT_EQ(depth, 1);
  dc.selectStock(StockObject::NullPen);
  dc.setTextColor(0);
  dc.setBkMode(BkMode::Transparent);
  dc.setRop2(Rop2::Xor);
  dc.setClipRect(Rect{0, 0, 5, 5});
  {
    // Restores the state when the block ends, so neither clip change inside it survives.
    SavedState inner(dc);
    dc.intersectClipRect(Rect{2, 2, 10, 10});
    EXPECT_EQ(dc.clipBox(), (Rect{2, 2, 5, 5}));
    // setClipRect replaces the clip instead of narrowing it: the new box lies wholly outside the
    // old one.
    dc.setClipRect(Rect{15, -5, 40, 3});
    EXPECT_EQ(dc.clipBox(), (Rect{15, 0, 20, 3})) << "only the part on the device";
  }
  EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 5, 5}));
  dc.restore();
  EXPECT_EQ(dc.pen(), solidPen(2, kBlue));
  EXPECT_EQ(dc.textColor(), kGreen);
  EXPECT_EQ(dc.bkMode(), BkMode::Opaque);
  EXPECT_EQ(dc.rop2(), Rop2::Copy);
  EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 20, 20}));
  dc.fillRect(Rect{10, 10, 12, 12}, kBlue);
  EXPECT_EQ(at(img, 11, 11), kBlue) << "the clip is gone from the painter too";
}

TEST(DrawDevice, CapsAndHimetricConversions) {
  QImage screen = makeBitmap(960, 480);
  DC dc(screen);
  const DeviceCaps caps = dc.caps();
  EXPECT_EQ(caps.dpiX, 96);
  EXPECT_EQ(caps.widthPixels, 960);
  // 960 pixels at 96 dpi are 10 inches, or 254 mm.
  EXPECT_EQ(caps.widthMm, 254);
  EXPECT_EQ(caps.heightMm, 127);
  EXPECT_TRUE(caps.isRaster);
  EXPECT_FALSE(caps.isPrinter);
  // A HIMETRIC unit is 0.01 mm, with 2540 to the inch: 300 * 96 / 2540 = 11.3, rounded to 11. The
  // way back gives 291, so a round trip does not keep the exact size.
  EXPECT_EQ(dc.himetricToDevice(Size{2540, 300}), (Size{96, 11}));
  EXPECT_EQ(dc.deviceToHimetric(Size{96, 11}), (Size{2540, 291}));
  EXPECT_EQ(dc.himetricToDevice(Size{-2540, 0}), (Size{-96, 0}));
  // The size is in tenths of a point: 9 pt * 96 / 72 = 12 pixels. The minus sign asks for a
  // character height rather than a cell height.
  EXPECT_EQ(dc.pointSize10ToHeight(90), -12);
  EXPECT_NEAR(dc.unitsPerMmX(), 96 / 25.4, 1e-9);
}

}  // namespace

namespace {

TEST(DrawDevice, DcOnSomeoneElsesPainterLeavesItsStateAsItWas) {
  QImage img = makeBitmap(20, 20, kWhite);
  QPainter painter(&img);
  painter.setClipRect(QRect(0, 0, 10, 10));
  {
    DC dc(painter, false);
    // The DC starts with the whole device as its clip, not with the 10 by 10 clip of the painter
    // it borrows.
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 20, 20}));
    dc.setClipRect(Rect{15, 15, 20, 20});
    dc.fillRect(Rect{0, 0, 20, 20}, kBlue);
  }
  // Once the DC is gone the painter has its own clip again.
  EXPECT_TRUE(painter.hasClipping());
  EXPECT_EQ(painter.clipBoundingRect().toRect(), QRect(0, 0, 10, 10));
  painter.end();
  // The fill was cut to the DC's clip, 5 by 5 pixels, all outside the painter's own clip.
  EXPECT_EQ(countColor(img, kBlue), 25);
}

}  // namespace
