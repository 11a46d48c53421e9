#pragma once
// What one program's waveform pane looks like: how many samples fill the width, the rate its 5 ms
// time lines are drawn at, one trace or two, labelled or bare time lines, and its pens, font and
// preferred size. The program fills one from its own settings each time the pane is erased or
// painted (WaveHooks::settings), so a changed setting shows at the next buffer.

#include "platform/color.h"
#include "platform/drawobjects.h"
#include "platform/font.h"

namespace wavepane {

struct WaveSettings {
  int shown = 1024;          // samples drawn across the width
  int sampleRate = 44100;    // Hz of those samples; the time lines fall every 5 ms of them
  bool twoTraces = false;    // the first channel over the second, a separator line between them
  bool labelTimeLines = false;  // each time line labelled with its milliseconds ("%d")
  platform::Pen tracePen = platform::solidPen(1, platform::rgb(64, 255, 64));
  platform::Pen gridPen = platform::solidPen(1, platform::rgb(128, 128, 0));
  platform::Pen separatorPen = platform::solidPen(3, platform::rgb(0, 128, 128));
  platform::Color labelColor = platform::rgb(128, 128, 128);
  platform::Font labelFont = platform::pointFont("Courier New", 8);
  int preferredWidth = 600;  // the pane's size hint
  int preferredHeight = 150;
};

}  // namespace wavepane
