#pragma once
// Drawing of muffeo's picture: the three source buttons, the three loss sliders and the output
// spectrum in 23 Bark bands with the gain curve of the high-frequency loss over it.
//
// The child view calls DrawPicture from its paint step with a DC on an off-screen bitmap of the
// picture's size; everything here draws in picture coordinates and keeps no state of its own
// (the slider geometry it lays out goes back to the view for its mouse handling).

#include "lossprocessing.h"

#include "platform/dc.h"

#include <array>
#include <string>

namespace muffeo {

// The texts of the picture (UTF-8).
namespace texts {
inline const std::array<std::string, kSourceCount> kButtons = {"Sprache", "Musik", "Hintergrundgeräusche"};
inline const std::array<std::string, kSliderCount> kSliderLabels = {"Lautstärke", "höhere Frequenzen",
                                                                    "Frequenzauflösung"};
inline const std::array<std::string, 4> kScale = {"starke Verluste", "mittlere Verluste", "geringe Verluste",
                                                  "keine Verluste"};
}  // namespace texts

// Where the sliders were drawn: each clickable track and the thumb width.
struct SliderLayout {
    std::array<platform::Rect, kSliderCount> tracks{};
    int thumbWidth = 0;
};

constexpr int kMinimumPicture = 250;  // the picture's least width and height
constexpr int kSliderAreaHeight = 90;
constexpr int kSliderRowHeight = 25;

// The picture's size for a client area (client less the 10-pixel margin, at least 250 each way).
platform::Size PictureSize(int clientWidth, int clientHeight);

// The whole picture into a DC whose default font is the system font; `buttonFont` is the view's
// font for the button texts. Updates the high-frequency gains when their slider has moved.
SliderLayout DrawPicture(platform::DC& dc, LossProcessing& processing, const platform::Font& buttonFont, int width,
                         int height);

void DrawSourceButtons(platform::DC& dc, const LossProcessing& processing, const platform::Font& font, int width,
                       int height);
SliderLayout DrawSliders(platform::DC& dc, const LossProcessing& processing, int top, int width);
// Bars of the band levels that lie above the floor, 50 dB below the running peak.
void DrawBandBars(platform::DC& dc, const std::array<double, LossProcessing::kBands>& levels, double runningPeak,
                  const platform::Rect& area);
void DrawGainCurve(platform::DC& dc, LossProcessing& processing, const platform::Rect& area);

// The slider value for a click or drag at picture x on a track: the thumb's centre follows the
// pointer, clamped to 0..1. A track not wider than the thumb keeps `current`.
double SliderValueAt(int x, const platform::Rect& track, int thumbWidth, double current);

}  // namespace muffeo
