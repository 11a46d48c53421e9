/*
 * Builds images at 96 dpi for the drawing code: 32-bit pictures filled with one colour, and 8-bit
 * pictures whose bytes index a palette. Both the indexed constructors and the later palette change
 * go through one table builder, so a table has exactly 256 entries however long the palette is.
 * Negative sizes are treated as zero.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
constexpr int kDotsPerMeter96 = 3780;  // 96 dots per inch

QList<QRgb> colourTable(std::span<const Color> palette) {
  QList<QRgb> table;
  table.reserve(256);
  for (Color c : palette) table.append(toQRgb(c));
  // Indices beyond the palette draw black rather than reading past the table.
  while (table.size() < 256) table.append(0xff000000u);
  if (table.size() > 256) table.resize(256);
  return table;
}
}  // namespace

QImage makeBitmap(int width, int height, Color fill) {
  QImage img(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
  img.setDotsPerMeterX(kDotsPerMeter96);
  img.setDotsPerMeterY(kDotsPerMeter96);
  img.fill(toQRgb(fill));
  return img;
}

QImage makeIndexedImage(int width, int height, std::span<const Color> palette) {
  QImage img(std::max(0, width), std::max(0, height), QImage::Format_Indexed8);
  img.setDotsPerMeterX(kDotsPerMeter96);
  img.setDotsPerMeterY(kDotsPerMeter96);
  img.setColorTable(colourTable(palette));
  img.fill(0);
  return img;
}

QImage indexedImageFromBytes(const std::uint8_t* bytes, int width, int height, int stride,
                             std::span<const Color> palette, bool bottomUp) {
  if (bytes == nullptr || width <= 0 || height <= 0 || stride < width) return QImage();
  QImage img = makeIndexedImage(width, height, palette);
  for (int y = 0; y < height; ++y) {
    // Bottom-up data stores the lowest row first: with height 3, image row 0 reads source row 2.
    // Rows are copied singly because the two strides may differ.
    const int srcRow = bottomUp ? height - 1 - y : y;
    std::memcpy(img.scanLine(y), bytes + static_cast<std::size_t>(srcRow) * static_cast<std::size_t>(stride),
                static_cast<std::size_t>(width));
  }
  return img;
}

void setPalette(QImage& image, std::span<const Color> palette) {
  // Images in other formats are left as they are.
  if (image.format() == QImage::Format_Indexed8) image.setColorTable(colourTable(palette));
}

}  // namespace platform
