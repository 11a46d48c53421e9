/*
 * Maps frequencies to pixel rows; the grid keeps just the lines which that mapping places inside
 * the area.
 */
#include "pitchscale.h"

#include <cmath>

namespace quenly {

int PitchToY(double f, int h, const PitchRange& range) {
  if (f <= 0) return -1;
  const double lo = range.lofreq, hi = range.hifreq;
  double y;
  if (range.logscale)
    y = (std::log(f) - std::log(lo)) * h / (std::log(hi) - std::log(lo));
  else
    y = (f - lo) * h / (hi - lo);
  y = std::trunc(y);
  // The negated test also turns NaN away; f at hifreq gives y = h, one row above the top.
  if (!(y >= 0) || y >= h) return -1;
  return static_cast<int>(y);
}

std::vector<GridLine> gridLines(int step, int h, const PitchRange& range) {
  std::vector<GridLine> lines;
  for (int f = step; f < 5000; f += step) {
    const int y = PitchToY(f, h, range);
    if (y >= 0) lines.push_back({f, y});
  }
  return lines;
}

}  // namespace quenly
