#pragma once
// The geometry of lamello's picture, from the target's size and its text metrics. No window.
//
// Lifecycle: computed at the start of every paint or printed page (ComputeLayout), then read by
// the drawing steps.

#include <span>
#include <vector>

namespace lamello {

// The least client area the view takes. Narrower, the plot is too short for the caption under
// it: "haircell activity" would be written over the time labels at its ends and run into
// "basilar membrane". (The picture still needs 270 x 220 to be drawn at all; a window that low is
// left blank and pauses the simulation.)
constexpr int kLeastViewWidth = 560;

struct LayoutInput {
  int width = 0;      // target rectangle (client area, or the printer's clip box reduced to 3:4)
  int height = 0;
  int charHeight = 0; // h, of the target's current font
  int charWidth = 0;  // cw, average character width
  bool printing = false;
  int unit = 1;       // u: 1 on the screen, the device width of 0.1 mm when printing
};

struct Layout {
  bool drawable = false;  // false when W < 250 or H < 200: nothing is drawn
  int u = 1, m = 10;
  int W = 0, H = 0;
  int h = 0, cw = 0;
  int T = 0, L = 0, R0 = 0, R = 0, B = 0;
  int P = 0, Q = 0, G = 0, G2 = 0;
};

Layout ComputeLayout(const LayoutInput& in);

// The excitation pattern: one point per channel and the loudness number.
struct ExcitationTrace {
  std::vector<int> x;  // per channel
  int loudness = 0;    // trunc(sum of the levels above 40 dB / 300)
};
// Levels: 0 below 1, else min(20 log10(e), 70); a level above 40 dB moves the point left from
// L - 3u towards 6 cw (70 dB reaches it) and adds to the loudness sum.
ExcitationTrace TraceExcitation(std::span<const float> excitation, const Layout& layout);

// y of channel k in a 512-point trace over the plot (base at the top, apex at the bottom).
inline int ChannelY(const Layout& l, int k) { return l.B - k * l.P / (512 - 1); }

}  // namespace lamello
