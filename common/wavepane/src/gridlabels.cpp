#include "wavepane/gridlabels.h"

namespace wavepane {

GridLabels::GridLabels(platform::DC& dc, int width, int height)
    : dc_(dc), width_(width), height_(height), gap_(dc.textExtent(" ").cx) {}

void GridLabels::place(int x, int y, std::string_view text) {
  const platform::Size size = dc_.textExtent(text);
  if (x < 0 || y < 0 || x + size.cx > width_ || y + size.cy > height_) return;
  const platform::Rect box{x, y, x + size.cx + gap_, y + size.cy};
  for (const platform::Rect& other : taken_)
    if (!box.intersected(other).isEmpty()) return;
  taken_.push_back(box);
  kept_.push_back(Label{platform::Point{x, y}, std::string(text)});
}

void GridLabels::draw() {
  for (const Label& label : kept_) dc_.textOut(label.at.x, label.at.y, label.text);
}

}  // namespace wavepane
