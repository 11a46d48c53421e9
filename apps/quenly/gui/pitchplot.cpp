#include "pitchplot.h"

#include <cstdio>
#include <limits>

#include "colours.h"
#include "pitchscale.h"
#include "platform/bitmap.h"

namespace quenly {

using platform::DC;
using platform::Point;
using platform::Rect;

namespace {

constexpr int kMinimumSide = 50;
constexpr int kTimeLineSpacing = 43;

// The row of a height above an area's bottom row.
int rowOf(const Rect& area, int y) { return area.bottom - 1 - y; }

// `crossesBelow`: the area has a neighbour under it, which its labels must not reach into.
void drawGrid(DC& dc, const Rect& area, int step, const PitchRange& range, bool crossesBelow) {
  for (int x = area.left + kTimeLineSpacing; x < area.right; x += kTimeLineSpacing) {
    dc.moveTo(x, area.top);
    dc.lineTo(x, area.bottom);
  }
  char label[16];
  // Labels hang below their lines and go up the area with the frequency; where lines lie closer
  // than a label's height (the top of a logarithmic axis), a label that would cover the one below
  // it is left out, and so is one that would reach into the area underneath.
  int freeAbove = std::numeric_limits<int>::max();  // the first row of the last label drawn
  for (const GridLine& line : gridLines(step, area.bottom - area.top, range)) {
    const int row = rowOf(area, line.y);
    dc.moveTo(area.left, row);
    dc.lineTo(area.right, row);
    std::snprintf(label, sizeof label, "%dHz", line.hz);
    const int labelBottom = row + 1 + dc.textExtent(label).cy;  // one past the label's last row
    if (labelBottom > freeAbove || (crossesBelow && labelBottom > area.bottom)) continue;
    dc.textOut(area.left + 5, row + 1, label);
    freeAbove = row + 1;
  }
}

void drawTrack(DC& dc, const Track& track, const Rect& area, int width, const PitchRange& range, bool live) {
  const Track smoothed = SmoothTrack(track);
  platform::SavedState saved(dc);
  dc.selectPen(platform::solidPen(2, live ? kTraceColour : kFrozenColour));
  for (const auto& line : trackPolylines(smoothed, area, width, range)) dc.polyline(line);
}

}  // namespace

Rect upperArea(int width, int height, bool twoTracks) {
  return twoTracks ? Rect{0, 0, width, height / 2 - 1} : Rect{0, 0, width, height};
}

Rect lowerArea(int width, int height) { return Rect{0, height / 2, width, height}; }

std::vector<std::vector<Point>> trackPolylines(const Track& smoothed, const Rect& area, int width,
                                               const PitchRange& range) {
  std::vector<std::vector<Point>> lines;
  std::vector<Point> run;
  const int h = area.bottom - area.top;
  for (int k = 0; k < kTrackLength; ++k) {
    const int y = PitchToY(smoothed[k], h, range);
    if (y < 0) {  // unvoiced, or outside the range shown
      if (!run.empty()) lines.push_back(std::move(run));
      run.clear();
      continue;
    }
    run.push_back(Point{static_cast<int>(k * width * 0.005), rowOf(area, y)});
  }
  if (!run.empty()) lines.push_back(std::move(run));
  return lines;
}

void drawPitchPicture(DC& dc, int width, int height, const PitchPicture& picture) {
  dc.fillRect(Rect{0, 0, width, height}, kBlack);
  const Rect upper = upperArea(width, height, picture.twoTracks);
  const int step = picture.twoTracks ? 100 : 50;
  {
    platform::SavedState saved(dc);
    dc.selectFont(platform::pointFont("Courier New", 8));
    dc.setBkColor(kBlack);
    dc.setTextColor(kLabelColour);
    dc.selectPen(platform::solidPen(1, kGridColour));
    drawGrid(dc, upper, step, picture.range, picture.twoTracks);
    if (picture.twoTracks) {
      drawGrid(dc, lowerArea(width, height), step, picture.range, false);
      dc.selectPen(platform::solidPen(1, kTrackSeparatorColour));
      dc.moveTo(upper.left, upper.bottom);
      dc.lineTo(upper.right, upper.bottom);
    }
  }
  if (picture.tracks[0])
    drawTrack(dc, *picture.tracks[0], upper, width, picture.range, picture.live == 0);
  if (picture.twoTracks && picture.tracks[1])
    drawTrack(dc, *picture.tracks[1], lowerArea(width, height), width, picture.range, picture.live == 1);
}

QImage renderPitchPicture(int width, int height, const PitchPicture& picture) {
  if (width < kMinimumSide || height < kMinimumSide) return {};
  QImage bitmap = platform::makeBitmap(width, height, kBlack);
  {
    DC dc(bitmap);
    drawPitchPicture(dc, width, height, picture);
  }
  return bitmap;
}

}  // namespace quenly
