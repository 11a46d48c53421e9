#include "wavepane/tracepoints.h"

namespace wavepane {

void thinPerColumn(std::span<const platform::Point> in, std::vector<platform::Point>& out) {
  out.clear();
  size_t i = 0;
  while (i < in.size()) {
    size_t end = i + 1;
    size_t low = i, high = i;  // smallest and largest y of the column
    while (end < in.size() && in[end].x == in[i].x) {
      if (in[end].y < in[low].y) low = end;
      if (in[end].y > in[high].y) high = end;
      ++end;
    }
    const size_t last = end - 1;
    out.push_back(in[i]);
    const size_t first = low < high ? low : high, second = low < high ? high : low;
    if (first != i && first != last) out.push_back(in[first]);
    if (second != i && second != last && second != first) out.push_back(in[second]);
    if (last != i) out.push_back(in[last]);
    i = end;
  }
}

}  // namespace wavepane
