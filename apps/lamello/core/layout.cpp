#include "layout.h"

#include <algorithm>
#include <cmath>

namespace lamello {

Layout ComputeLayout(const LayoutInput& in) {
  Layout l;
  l.u = in.printing ? in.unit : 1;
  l.m = in.printing ? in.width / 20 : 10;
  l.W = in.width - 2 * l.m;
  l.H = in.height - 2 * l.m;
  l.h = in.charHeight;
  l.cw = in.charWidth;
  if (l.W < 250 || l.H < 200) return l;
  l.drawable = true;
  l.T = in.printing ? in.width / 8 : 100;
  l.L = l.T + 6 * l.cw;
  l.R0 = l.W - 5 * l.cw;
  l.R = l.R0 - l.T;
  // On the screen one history column is one pixel, so the plot is at most 1024 wide (centred).
  // A page stretches the 1024 columns over the plot, and its dots are far finer than pixels.
  if (!in.printing && l.R - l.L > 1024) {
    const int d = (l.R - l.L - 1024) / 2 + 1;
    l.L += d;
    l.R -= d;
  }
  l.B = l.H - (3 * l.h) / 2;
  l.P = l.B - l.T;
  l.Q = l.R - l.L;
  l.G = l.R0 - l.R;
  l.G2 = l.G - l.T / 10;
  return l;
}

ExcitationTrace TraceExcitation(std::span<const float> excitation, const Layout& l) {
  ExcitationTrace trace;
  trace.x.reserve(excitation.size());
  double sum = 0.0;
  const int base = l.L - 3 * l.u;
  for (float e : excitation) {
    double level = 0.0;
    if (e >= 1.0f) level = std::min(20.0 * std::log10(static_cast<double>(e)), 70.0);
    if (level > 40.0) sum += level;
    if (level < 40.0) {
      trace.x.push_back(base);
    } else {
      trace.x.push_back(base - static_cast<int>((level - 40.0) * (base - 6 * l.cw) / 30.0));
    }
  }
  trace.loudness = static_cast<int>(sum / 300.0);
  return trace;
}

}  // namespace lamello
