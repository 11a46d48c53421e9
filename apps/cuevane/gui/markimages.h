#pragma once
// The 16 x 16 pictures of the mark list, drawn through a device context: the small images of the
// rows (1 a red waveform for "End", 2 a green waveform for "Start", 3 a blue arrow for a mark) and
// the two check boxes of the state images (1 empty, 2 ticked).

#include "platform/dc.h"

namespace cuevane {

inline constexpr int kImageSize = 16;

void drawSmallImage(platform::DC& dc, int image, int x, int y);
void drawStateImage(platform::DC& dc, int state, int x, int y);

}  // namespace cuevane
