#pragma once
// One spectrogram column: the colour tables and the 8-bit colour indices of one frame's column,
// rows counted from the bottom: the time-tick strip, the spectrum (low frequencies at the bottom)
// and the amplitude envelope at the top.
//
// Free functions and values; the paint calls BuildColumn for every analysed, undrawn frame it
// shows. No window; any thread.

#include <array>
#include <cstdint>
#include <vector>

#include "framering.h"

namespace strivo {

constexpr int kColours = 34;
constexpr int kEnvelopeColour = 32;
constexpr int kTickColour = 33;
constexpr int kMaxColumnHeight = 1024;

struct Colour {
  std::uint8_t red, green, blue;
  bool operator==(const Colour&) const = default;
};
using ColourTable = std::array<Colour, kColours>;

// The grey map as the window makes it (colour 32 green), and either map as the configuration
// rebuilds it (grey: colour 32 olive green; heat: colour 32 lime, 33 white).
ColourTable MadeColourTable();
ColourTable RebuiltColourTable(int colourmap);

// Strip heights of a column of client height `clientHeight`: h = min(clientHeight, 1024),
// envelope e = h / 10, ticks t = h / 50 + 1, spectrum s = h - t - e.
struct ColumnLayout {
  int h = 0, e = 0, t = 0, s = 0;
  bool drawable() const { return h >= t + 1 && s >= 0; }
};
ColumnLayout LayoutFor(int clientHeight);

// The colour indices of frame `frame` (ring index `ringIndex`), bottom row first, h entries.
void BuildColumn(const SpectrogramFrame& frame, int ringIndex, const ColumnLayout& layout, int rate, int range,
                 std::uint8_t* rows);

}  // namespace strivo
