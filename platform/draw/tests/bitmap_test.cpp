// Off-screen bitmaps and 8-bit palette images.
#include <gtest/gtest.h>

#include <array>

#include "drawtestutil.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

using namespace platform;
using drawtest::at;

namespace {

TEST(DrawBitmap, ColourConversionsRoundTrip) {
  // A Color keeps red in its lowest byte, while a QRgb keeps blue there and alpha on top, so the
  // conversion swaps red and blue.
  EXPECT_EQ(rgb(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(toQRgb(rgb(0x12, 0x34, 0x56)), 0xff123456u);
  EXPECT_EQ(fromQRgb(0x80123456u), rgb(0x12, 0x34, 0x56));
  EXPECT_EQ(redOf(0x563412), 0x12);
  EXPECT_EQ(greenOf(0x563412), 0x34);
  EXPECT_EQ(blueOf(0x563412), 0x56);
}

TEST(DrawBitmap, OffscreenBitmapDrawnThenCopiedInOneBlock) {
  QImage offscreen = makeBitmap(10, 10, 0xffffff);
  {
    DC mem(offscreen);
    mem.fillRect(Rect{2, 2, 5, 5}, rgb(200, 0, 0));
  }
  QImage window = makeBitmap(30, 30, 0);
  DC dc(window);
  dc.drawImage(10, 10, offscreen);
  // Window pixel (13, 13) is bitmap pixel (3, 3), inside the red square; (10, 10) is the bitmap's
  // white corner and (9, 9) lies just outside the copy.
  EXPECT_EQ(at(window, 13, 13), rgb(200, 0, 0));
  EXPECT_EQ(at(window, 10, 10), 0xffffffu);
  EXPECT_EQ(at(window, 9, 9), 0u);
}

TEST(DrawBitmap, IndexedImagesFromBytesHonourStrideRowOrderAndBadIndices) {
  const std::array<Color, 2> palette{rgb(0, 0, 0), rgb(255, 255, 255)};
  // Index 9 lies beyond the two palette entries, and 0xee is the padding byte that must not show
  // up as a pixel.
  const std::array<std::uint8_t, 8> bytes{1, 0, 9, 0xee, 0, 1, 1, 0xee};  // stride 4, 3 wide
  for (bool bottomUp : {false, true}) {
    const QImage img = indexedImageFromBytes(bytes.data(), 3, 2, 4, palette, bottomUp);
    ASSERT_EQ(img.format(), QImage::Format_Indexed8);
    // The first stored row, 1 0 9, becomes image row 1 when the bytes run bottom-up and row 0
    // otherwise.
    const int top = bottomUp ? 1 : 0;
    EXPECT_EQ(fromQRgb(img.pixel(0, top)), rgb(255, 255, 255));
    EXPECT_EQ(fromQRgb(img.pixel(1, 1 - top)), rgb(255, 255, 255));
    EXPECT_EQ(fromQRgb(img.pixel(2, top)), 0u) << "an index beyond the palette is black";
  }
  EXPECT_TRUE(indexedImageFromBytes(bytes.data(), 3, 2, 2, palette).isNull())
      << "a stride shorter than a row is refused";
  EXPECT_TRUE(indexedImageFromBytes(nullptr, 3, 2, 4, palette).isNull());
}

TEST(DrawBitmap, SetPaletteRecoloursAnIndexedImage) {
  const std::array<Color, 1> grey{rgb(100, 100, 100)};
  const std::array<Color, 1> red{rgb(255, 0, 0)};
  QImage img = makeIndexedImage(2, 2, grey);
  EXPECT_EQ(fromQRgb(img.pixel(1, 1)), rgb(100, 100, 100));
  // The pixels keep their index 0; only the colour behind that index changes.
  setPalette(img, red);
  EXPECT_EQ(fromQRgb(img.pixel(1, 1)), rgb(255, 0, 0));
}

}  // namespace
