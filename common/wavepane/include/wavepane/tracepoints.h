#pragma once
// Thinning of a trace that has many points per pixel column (up to 8192 points across a pane of
// about a thousand pixels). Within one column, a polyline through all of its points covers the
// same pixels as one through the first, lowest, highest and last of them, in their order; drawing
// the thinned list gives the same picture in a fraction of the time.

#include <span>
#include <vector>

#include "platform/geometry.h"

namespace wavepane {

// Replaces `out` with the thinned points of `in` (which is ordered by non-decreasing x).
void thinPerColumn(std::span<const platform::Point> in, std::vector<platform::Point>& out);

}  // namespace wavepane
