/*
 * Turns the levels of an analysed frame into one column of colour indices, and supplies the tables
 * that give those indices their colours. LayoutFor splits the height into strips, and BuildColumn
 * fills them upwards from row 0. The indices do not depend on the chosen map, since BuildColumn
 * never sees a table.
 */
#include "column.h"

#include <algorithm>

namespace strivo {

namespace {

constexpr std::uint8_t kGrey[32] = {255, 254, 253, 251, 249, 246, 243, 239, 235, 230, 225, 219, 213, 206, 199, 191,
                                    183, 174, 165, 155, 145, 134, 123, 111, 99,  86,  73,  59,  45,  30,  15,  0};

constexpr Colour kHeat[32] = {
    {0, 0, 0},       {29, 8, 3},      {52, 16, 6},     {71, 24, 9},     {88, 32, 13},    {102, 41, 16},
    {114, 49, 20},   {125, 57, 24},   {135, 65, 28},   {144, 74, 32},   {153, 82, 36},   {161, 90, 41},
    {168, 98, 46},   {175, 106, 51},  {181, 115, 56},  {187, 123, 61},  {193, 131, 67},  {198, 139, 73},
    {203, 148, 79},  {208, 156, 86},  {213, 164, 93},  {218, 172, 101}, {222, 180, 110}, {226, 189, 119},
    {230, 197, 129}, {234, 205, 140}, {238, 213, 152}, {241, 222, 166}, {245, 230, 183}, {248, 238, 202},
    {251, 246, 225}, {255, 255, 255}};

// Shade 0 is white and 31 black, so louder is darker here, while the heat map runs from black up
// to white.
ColourTable greyTable(Colour envelope) {
  ColourTable t{};
  for (int k = 0; k < 32; ++k) t[k] = Colour{kGrey[k], kGrey[k], kGrey[k]};
  t[kEnvelopeColour] = envelope;
  t[kTickColour] = Colour{128, 0, 0};
  return t;
}

}  // namespace

ColourTable MadeColourTable() { return greyTable(Colour{0, 128, 0}); }

ColourTable RebuiltColourTable(int colourmap) {
  if (colourmap != 1) return greyTable(Colour{64, 128, 0});
  ColourTable t{};
  std::copy(std::begin(kHeat), std::end(kHeat), t.begin());
  t[kEnvelopeColour] = Colour{128, 255, 0};
  t[kTickColour] = Colour{255, 255, 255};
  return t;
}

ColumnLayout LayoutFor(int clientHeight) {
  ColumnLayout l;
  l.h = std::clamp(clientHeight, 0, kMaxColumnHeight);
  l.e = l.h / 10;
  // The added 1 keeps t at least 1, so the tick fill up to t - 1 never runs backwards. Height 500
  // gives e = 50, t = 11, s = 439.
  l.t = l.h / 50 + 1;
  l.s = l.h - l.t - l.e;
  return l;
}

void BuildColumn(const SpectrogramFrame& frame, int ringIndex, const ColumnLayout& layout, int rate, int range,
                 std::uint8_t* rows) {
  if (!layout.drawable()) return;
  const int h = layout.h, t = layout.t, s = layout.s, e = layout.e;

  // Ticks: a tenth-of-a-second boundary inside this column.
  std::fill(rows, rows + t, std::uint8_t{0});
  // Counts whole tenths of a second at both edges of the column. With step 55 at 22050 Hz, slot 40
  // goes from 22000 / 22050 = 0 to 22550 / 22050 = 1 and gets a tick.
  const long long i = ringIndex, step10 = static_cast<long long>(frame.step) * 10;
  if (rate > 0 && (i + 1) * step10 / rate != i * step10 / rate)
    std::fill(rows, rows + t - 1, std::uint8_t{kTickColour});

  // Spectrum, interpolated between bins.
  const int bins = std::clamp(static_cast<int>(frame.bins), 1, kMaxBins);
  const float bottom = frame.top - range;
  for (int r = 0; r < s; ++r) {
    const float q = static_cast<float>(r) * bins / s;
    const int k = std::min(static_cast<int>(q), bins - 1);
    const float f = q - k;
    const float v = frame.levels[k] * (1 - f) + frame.levels[std::min(k + 1, bins - 1)] * f;
    // With top 60 and range 50, a level of 35 gives 25 * 32 / 50 = shade 16; the top itself would
    // give 32 and is held at 31, below the envelope's index.
    const float c = (v - bottom) * 32 / (range > 0 ? range : 1);
    rows[t + r] = static_cast<std::uint8_t>(c <= 0 ? 0 : c >= 31 ? 31 : static_cast<int>(c));
  }

  // Envelope: the range of the column's new samples about the strip's middle.
  std::fill(rows + t + s, rows + h, std::uint8_t{0});
  // Silence still draws a thin line: with e = 102 and both extremes 0, rows 51 and 52 are set.
  const int half = e / 2;
  const int lo = std::max(frame.minimum * e / 65536 + half, 0);
  const int hi = std::min(frame.maximum * e / 65536 + half + 1, e - 1);
  for (int r = lo; r <= hi; ++r) rows[t + s + r] = kEnvelopeColour;
}

}  // namespace strivo
