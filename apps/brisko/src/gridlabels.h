#pragma once
// Grid labels that stay readable: a label is drawn only when its whole box lies inside the pane
// and at least one blank's width clear of every label drawn before it. Dense grids (high sample
// rates, long buffers, narrow panes) keep all their lines but lose the labels that would print
// over their neighbours.
//
// Lifecycle: made for one grid drawing on the DC that draws it, with the label font selected;
// user-interface thread only.

#include <string_view>
#include <vector>

#include "platform/dc.h"

namespace brisko {

class GridLabels {
 public:
  GridLabels(platform::DC& dc, int width, int height);

  // Draws `text` with its box's top-left corner at (x, y) when it fits; tells whether it did.
  bool draw(int x, int y, std::string_view text);

 private:
  platform::DC& dc_;
  int width_;
  int height_;
  int gap_;                            // the least horizontal distance between two labels
  std::vector<platform::Rect> taken_;  // drawn boxes, each widened by the gap on its right
};

}  // namespace brisko
