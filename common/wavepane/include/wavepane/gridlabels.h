#pragma once
// Grid labels that stay readable: a label is kept only when its whole box lies inside the pane
// and at least one blank's width clear of every label kept before it. Dense grids (high sample
// rates, long buffers, narrow panes) keep all their lines but lose the labels that would print
// over their neighbours. The kept labels are drawn together after the lines, so that no line of a
// dense grid runs through a label's opaque box.
//
// Lifecycle: made for one grid drawing on the DC that draws it, with the label font, colours and
// background mode selected when draw() runs; user-interface thread only.

#include <string>
#include <string_view>
#include <vector>

#include "platform/dc.h"

namespace wavepane {

class GridLabels {
 public:
  GridLabels(platform::DC& dc, int width, int height);

  // Keeps `text` with its box's top-left corner at (x, y) when it fits.
  void place(int x, int y, std::string_view text);

  // Draws the kept labels, in the order they were placed.
  void draw();

 private:
  struct Label {
    platform::Point at;
    std::string text;
  };

  platform::DC& dc_;
  int width_;
  int height_;
  int gap_;                            // the least horizontal distance between two labels
  std::vector<platform::Rect> taken_;  // kept boxes, each widened by the gap on its right
  std::vector<Label> kept_;
};

}  // namespace wavepane
