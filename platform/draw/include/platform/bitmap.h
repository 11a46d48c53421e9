#pragma once
// Off-screen bitmaps and 8-bit palette images as QImages that a DC can draw into or draw.
//
// An off-screen bitmap is a QImage of Format_RGB32 at 96 dpi: make one with makeBitmap(), draw into
// it with DC dc(image), and copy it somewhere with DC::drawImage or DC::bitBlt. 8-bit palette images
// are QImage Format_Indexed8 with a colour table; they are drawn at size or stretched with
// DC::drawImage (no smoothing). Any thread; each image used by one thread at a time.

#include <cstdint>
#include <span>

#include <QImage>

#include "platform/color.h"

namespace platform {

// A width x height bitmap filled with one colour.
QImage makeBitmap(int width, int height, Color fill = 0xffffff);

// An empty (all index 0) 8-bit image with the colour table.
QImage makeIndexedImage(int width, int height, std::span<const Color> palette);

// An 8-bit image from caller-held bytes: `height` rows of `width` indices, each row `stride`
// bytes apart (rows padded to 4 bytes are common: stride = (width + 3) & ~3). bottomUp: the first
// row in memory is the bottom row of the picture. The bytes are copied. Indices beyond the palette
// draw as black. No bytes, an empty size or a stride shorter than a row give a null image.
QImage indexedImageFromBytes(const std::uint8_t* bytes, int width, int height, int stride,
                             std::span<const Color> palette, bool bottomUp = false);

// Replaces the colour table of an 8-bit image.
void setPalette(QImage& image, std::span<const Color> palette);

// Conversions between Color (0x00BBGGRR) and Qt's 0xAARRGGBB, alpha set to opaque.
constexpr std::uint32_t toQRgb(Color c) {
  return 0xff000000u | (static_cast<std::uint32_t>(redOf(c)) << 16) |
         (static_cast<std::uint32_t>(greenOf(c)) << 8) | static_cast<std::uint32_t>(blueOf(c));
}
constexpr Color fromQRgb(std::uint32_t q) {
  return rgb(static_cast<int>((q >> 16) & 0xff), static_cast<int>((q >> 8) & 0xff),
             static_cast<int>(q & 0xff));
}

}  // namespace platform
