#pragma once
// Drawing of the pitch view through a device context: on black, a grid of fixed frequencies with
// "%dHz" labels and 43-pixel vertical lines, then the smoothed track(s) across the width, newest at
// the right. In two-track mode the upper and lower halves each show a track, with a grey line
// between them; the live track is green, the frozen one orange.
//
// Rows: an area's bottom row is its last pixel row, so a frequency at PitchToY 0 lies on it. A
// value that is 0 (unvoiced) or outside the displayed range breaks the trace.
//
// Lifecycle: the pitch view builds a PitchPicture from its tracker and the document at each paint
// and calls drawPitchPicture into an off-screen bitmap (renderPitchPicture); printing and the
// clipboard use the same bitmap. Any thread that owns the DC.

#include <QImage>

#include "pitchrange.h"
#include "pitchtracker.h"
#include "platform/dc.h"

namespace quenly {

struct PitchPicture {
  PitchRange range;
  bool twoTracks = false;
  int live = 0;                          // the track that receives live pitch (0 upper, 1 lower)
  const Track* tracks[2] = {nullptr, nullptr};
};

// The areas of a client of width x height: the whole of it, or the upper and lower halves.
platform::Rect upperArea(int width, int height, bool twoTracks);
platform::Rect lowerArea(int width, int height);

// Points of one smoothed track in an area: runs of consecutive drawable values, one polyline each.
std::vector<std::vector<platform::Point>> trackPolylines(const Track& smoothed, const platform::Rect& area,
                                                         int width, const PitchRange& range);

// Draws the whole picture into dc (width x height from its top-left corner).
void drawPitchPicture(platform::DC& dc, int width, int height, const PitchPicture& picture);

// The picture as an off-screen bitmap; null when the client is narrower or lower than 50 pixels
// (nothing is drawn then).
QImage renderPitchPicture(int width, int height, const PitchPicture& picture);

}  // namespace quenly
