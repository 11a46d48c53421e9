#pragma once
// Where a frequency lies on the pitch view's axis, and which grid lines an area shows.
//
// Plain arithmetic, no window; any thread.

#include <vector>

#include "pitchrange.h"

namespace quenly {

// Height in pixels above the bottom row of an area h pixels high at which f lies (0 is the bottom
// row, h - 1 the top row), linear in Hz or logarithmic as the range says; -1 when f <= 0 or f lies
// outside the range's rows.
int PitchToY(double f, int h, const PitchRange& range);

// One horizontal grid line: its frequency and height (as PitchToY).
struct GridLine {
  int hz;
  int y;
};

// The lines at step, 2 step, ... below 5000 Hz that fall inside an area h pixels high.
std::vector<GridLine> gridLines(int step, int h, const PitchRange& range);

}  // namespace quenly
