/*
 * Lays out and paints the picture from top to bottom: source buttons, slider rows, then the band
 * bars with the gain curve over them. Sizes are worked out anew from width, height and text
 * extents at each call. DrawSliders returns the tracks and thumb width it used, and SliderValueAt
 * reverses the same geometry to turn a pointer position back into a value.
 */
#include "picture.h"

#include "signalmath/hsvtorgb.h"
#include "textrow.h"

#include <algorithm>
#include <vector>

namespace muffeo {

namespace {

using platform::Rect;

constexpr platform::Color kOnColours[kSourceCount] = {platform::rgb(0, 200, 0), platform::rgb(200, 200, 0),
                                                      platform::rgb(200, 0, 0)};
constexpr platform::Color kOffColours[kSourceCount] = {platform::rgb(0, 100, 0), platform::rgb(100, 100, 0),
                                                       platform::rgb(100, 0, 0)};
constexpr platform::Color kSliderRow = platform::rgb(96, 128, 96);
constexpr platform::Color kWhite = platform::rgb(255, 255, 255);
constexpr platform::Color kBlack = platform::rgb(0, 0, 0);
constexpr platform::Color kGrey = platform::rgb(128, 128, 128);
constexpr platform::Color kGainCurve = platform::rgb(255, 192, 0);

int widthOf(const platform::DC& dc, const std::string& text) { return dc.textExtent(text).cx; }

}  // namespace

platform::Size PictureSize(int clientWidth, int clientHeight)
{
    // A client of 640 by 520 gives 620 by 500; one only 200 wide still gives 250, so the picture
    // then reaches past the window's edge.
    return {std::max(clientWidth - 20, kMinimumPicture), std::max(clientHeight - 20, kMinimumPicture)};
}

SliderLayout DrawPicture(platform::DC& dc, LossProcessing& processing, const platform::Font& buttonFont, int width,
                         int height)
{
    // At height 500 the buttons take 0 to 50, the sliders 50 to 140 and the bars the rest.
    // CChildView::onMouseDown also takes a tenth for the button row, so change both together.
    const int r = height / 10;
    DrawSourceButtons(dc, processing, buttonFont, width, r);
    const SliderLayout layout = DrawSliders(dc, processing, r, width);
    const Rect bars{0, r + kSliderAreaHeight, width, height};
    DrawBandBars(dc, processing.bandLevels(), processing.runningPeak(), bars);
    // Drawn after the bars so that the curve lies on top of them.
    DrawGainCurve(dc, processing, bars);
    return layout;
}

void DrawSourceButtons(platform::DC& dc, const LossProcessing& processing, const platform::Font& font, int width,
                       int height)
{
    const platform::Font previous = dc.selectFont(font);
    // Three buttons and two gaps of 5 pixels fit the width: at 620 each is 203 wide, starting at
    // 0, 208 and 416.
    const int b = (width - 10) / 3;
    const int h = height - 5;
    for (int s = 0; s < kSourceCount; ++s) {
        const bool on = processing.sourceOn(s);
        const platform::Color fill = on ? kOnColours[s] : kOffColours[s];
        const int left = s * (b + 5);
        dc.fillRect(Rect{left, 0, left + b, h}, fill);
        const platform::Size extent = dc.textExtent(texts::kButtons[s]);
        dc.setTextColor(on ? kWhite : kGrey);
        dc.setBkColor(fill);
        dc.setBkMode(platform::BkMode::Opaque);
        dc.textOut(left + (b - extent.cx) / 2, (h - extent.cy) / 2, texts::kButtons[s]);
    }
    // DrawSliders measures and draws in the DC's own font, so the button font must not stay
    // selected.
    dc.selectFont(previous);
}

SliderLayout DrawSliders(platform::DC& dc, const LossProcessing& processing, int top, int width)
{
    // Measured and drawn in the DC's own (system) font.
    int labelWidth = 0;
    for (const std::string& label : texts::kSliderLabels)
        labelWidth = std::max(labelWidth, widthOf(dc, label));
    int scaleWidth = 0;
    for (const std::string& scale : texts::kScale)
        scaleWidth = std::max(scaleWidth, widthOf(dc, scale));
    // The tracks start at f, to the right of the longest label, so all three rows line up.
    const int f = labelWidth + 10;
    SliderLayout layout;
    layout.thumbWidth = scaleWidth + 10;
    const int thumb = layout.thumbWidth;
    // Gives 25 pixels; with rows 30 apart this leaves a gap of 5 below each.
    const int rowHeight = (kSliderAreaHeight - 15) / 3;
    const int textHeight = dc.textExtent(texts::kScale[0]).cy;
    const int g = width - f - 20;
    // The scale texts where they would stand on their own, moved apart where they would meet.
    const RowText scale[] = {
        {labelWidth + 20, widthOf(dc, texts::kScale[0])},
        {f + 10 + g / 3 - widthOf(dc, texts::kScale[1]) / 2, widthOf(dc, texts::kScale[1])},
        {labelWidth + 2 * g / 3 - widthOf(dc, texts::kScale[2]) / 2, widthOf(dc, texts::kScale[2])},
        {width - 10 - widthOf(dc, texts::kScale[3]), widthOf(dc, texts::kScale[3])},
    };
    const std::vector<int> scaleEdges = PlaceAlongRow(scale, widthOf(dc, " "), labelWidth + 20, width - 10);

    dc.setBkMode(platform::BkMode::Transparent);
    for (int row = 0; row < kSliderCount; ++row) {
        const int y = top + row * 30;
        const int textY = y + (rowHeight - textHeight) / 2;
        dc.fillRect(Rect{0, y, width, y + rowHeight}, kSliderRow);
        dc.setTextColor(kWhite);
        dc.textOut(f - 5 - widthOf(dc, texts::kSliderLabels[row]), textY, texts::kSliderLabels[row]);
        dc.setTextColor(kBlack);
        for (size_t i = 0; i < scaleEdges.size(); ++i)
            if (scaleEdges[i] != kLeftOut)
                dc.textOut(scaleEdges[i], textY, texts::kScale[i]);
        // A track not wider than the thumb leaves the thumb at its start.
        const int offset = std::max(0, int((width - thumb - f) * processing.slider(row)));
        // Inverting after the texts are drawn keeps a scale text under the thumb readable. With
        // width 620, f 200, thumb 120 and value 0.5 the offset is 150, so the thumb covers 350 to
        // 470.
        dc.invertRect(Rect{f + offset, y, f + offset + thumb, y + rowHeight});
        layout.tracks[row] = Rect{f, y, width, y + rowHeight};
    }
    return layout;
}

void DrawBandBars(platform::DC& dc, const std::array<double, LossProcessing::kBands>& levels, double runningPeak,
                  const Rect& area)
{
    const double floor = runningPeak - 50.0;
    const int h = area.height();
    const int barWidth = area.width() / LossProcessing::kBands;
    // Whole pixels per dB: a height of 360 gives 7, so a level 20 dB above the floor makes a bar
    // 140 pixels high.
    const int scale = h / 50;
    for (int k = 0; k < LossProcessing::kBands; ++k) {
        const double level = levels[k];
        // Written as a negation so that a level that is not a number is skipped too.
        if (!(level > floor))
            continue;
        const int x0 = barWidth * k;
        const int x1 = barWidth * (k + 1);
        const int y = int(area.top + h - (level - floor) * scale);
        dc.fillRect(Rect{area.left + x0, y, area.left + x1, area.top + h},
                    signalmath::HsvToRgb(300 * k / LossProcessing::kBands, 0.75, 1.0));
    }
}

void DrawGainCurve(platform::DC& dc, LossProcessing& processing, const Rect& area)
{
    // The curve reads the gains below, so they are brought up to date first; this is why
    // processing is not const here.
    processing.UpdateHighFrequencyGains();
    const platform::Pen previous = dc.selectPen(platform::solidPen(4, kGainCurve));
    const int barWidth = area.width() / LossProcessing::kBands;
    const int h = area.height();
    const double level = processing.slider(kLevel);
    std::vector<platform::Point> points;
    points.reserve(LossProcessing::kBins);
    for (int i = 0; i < LossProcessing::kBins; ++i) {
        const double bark = processing.binBark(i);
        if (bark < 0.5 || bark > 24.0)
            continue;
        // Bark 1 falls on the left edge and 24 on the right end of the last bar. Gain times level
        // of 1 lies 2 pixels below the top and 0 lies 2 above the bottom, which leaves room for
        // the 4-pixel pen.
        points.push_back({area.left + int((bark - 1.0) * barWidth),
                          int((area.top + h - 2) - processing.gain(i) * (h - 4) * level)});
    }
    dc.polyline(points);
    dc.selectPen(previous);
}

double SliderValueAt(int x, const Rect& track, int thumbWidth, double current)
{
    // The same travel as in DrawSliders. With a track from 200 to 620 and a thumb of 120 it is
    // 300, so x = 410 gives (410 - 60 - 200) / 300 = 0.5.
    const int travel = track.right - track.left - thumbWidth;
    if (travel <= 0)
        return current;
    return std::clamp(double(x - thumbWidth / 2 - track.left) / double(travel), 0.0, 1.0);
}

}  // namespace muffeo
