#pragma once
// lamello's picture: the input waveform, the cochleogram or hair-cell traces, the excitation
// pattern with its loudness, the unrolled cochlea with the basilar membrane, and the oval window;
// on the screen and on a printed page alike. Printing adds the title, the version line, two
// rules, the settings line and a frame.
//
// Lifecycle: the view calls DrawScreen from its paint and DrawPage from its page routine, each
// after consuming the frames the timer released. User-interface thread.

#include <QImage>
#include <QString>

#include <string>
#include <vector>

#include "history.h"
#include "layout.h"
#include "platform/dc.h"
#include "simframe.h"

namespace lamello {

struct PictureData {
  const DisplayHistory* history = nullptr;
  const SimFrame* shown = nullptr;  // the frame consumed last
  const std::vector<double>* centreFrequency = nullptr;
  bool cochleogram = true;
  const QImage* ovalScreen = nullptr;  // 100 x 100
  const QImage* ovalPrint = nullptr;   // 500 x 500
};

struct PictureResult {
  bool drawn = false;  // false when the target is below the minimum size
  int loudness = 0;
  Layout layout;
  std::vector<platform::Rect> texts;  // the extent of every text of the picture, on the target
};

// The screen: drawn into an off-screen bitmap that is copied to the client area at (m, m).
PictureResult DrawScreen(platform::DC& dc, const platform::Rect& client, const PictureData& data);

// What a page shows besides the picture.
struct PageTexts {
  QString title;
  QString signalName;
  int loudness = 0;
  double amplitudeDb = 0;
  double frequency = 0;
};

// A printed page (or its preview): page is the printable area; mmUnits the device units per mm.
PictureResult DrawPage(platform::DC& dc, const platform::Rect& page, double unitsPerMm, const PictureData& data,
                       const PageTexts& texts);

// "%d-" of the frequency, right edge at x, vertical centre at y, in the DC's font.
std::string FrequencyLabelText(double frequency);
void DrawFrequencyLabel(platform::DC& dc, int x, int y, double frequency);

// The settings line of a page.
QString SettingsLine(const PageTexts& texts);

}  // namespace lamello
