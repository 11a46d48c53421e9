#pragma once
// The colours of quenly's two panes.

#include "platform/color.h"

namespace quenly {

inline constexpr platform::Color kBlack = platform::rgb(0, 0, 0);
inline constexpr platform::Color kTraceColour = platform::rgb(64, 255, 64);        // waveform, live pitch
inline constexpr platform::Color kGridColour = platform::rgb(128, 128, 0);         // both grids
inline constexpr platform::Color kWaveSeparatorColour = platform::rgb(0, 128, 128);
inline constexpr platform::Color kFrozenColour = platform::rgb(255, 192, 64);      // the frozen track
inline constexpr platform::Color kTrackSeparatorColour = platform::rgb(192, 192, 192);
inline constexpr platform::Color kLabelColour = platform::rgb(160, 160, 160);

}  // namespace quenly
