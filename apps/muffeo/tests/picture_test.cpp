#include "picture.h"

#include "signalmath/hsvtorgb.h"

#include "platform/bitmap.h"
#include "platform/dc.h"

#include <gtest/gtest.h>

namespace muffeo {
namespace {

using platform::rgb;

constexpr platform::Color kRow = rgb(96, 128, 96);
constexpr platform::Color kRowInverted = rgb(255 - 96, 255 - 128, 255 - 96);
constexpr platform::Color kCurve = rgb(255, 192, 0);

platform::Color pixel(const QImage& image, int x, int y) { return platform::fromQRgb(image.pixel(x, y)); }

// The whole picture of a processor drawn into a fresh bitmap.
struct Drawn {
    QImage image;
    SliderLayout layout;
};
Drawn draw(LossProcessing& p, int width, int height)
{
    Drawn d{platform::makeBitmap(width, height), {}};
    platform::DC dc(d.image);
    d.layout = DrawPicture(dc, p, platform::pointFont("Arial", 14), width, height);
    return d;
}

TEST(Picture, SizeKeepsAMarginAndAMinimum)
{
    EXPECT_EQ(PictureSize(640, 480), (platform::Size{620, 460}));
    EXPECT_EQ(PictureSize(200, 200), (platform::Size{250, 250}));
    EXPECT_EQ(PictureSize(270, 100), (platform::Size{250, 250}));
}

TEST(Picture, SliderValueFollowsTheThumbCentreClampedAndNarrowTracksKeepTheirValue)
{
    const platform::Rect track{100, 0, 400, 25};  // 300 wide, thumb 100: 200 pixels of travel
    struct Case {
        int x;
        double want;
    };
    const Case cases[] = {{150, 0.0}, {250, 0.5}, {350, 1.0}, {90, 0.0}, {500, 1.0}, {200, 0.25}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SliderValueAt(c.x, track, 100, 0.7), c.want) << c.x;
    EXPECT_DOUBLE_EQ(SliderValueAt(250, platform::Rect{100, 0, 200, 25}, 100, 0.7), 0.7);
    EXPECT_DOUBLE_EQ(SliderValueAt(250, platform::Rect{100, 0, 150, 25}, 100, 0.3), 0.3);
}

TEST(Picture, ThumbsAtOneSitAtTheRightEndOfTheirTracks)
{
    LossProcessing p;
    const Drawn d = draw(p, 640, 480);
    const int r = 480 / 10;
    ASSERT_GT(d.layout.thumbWidth, 10);
    for (int row = 0; row < kSliderCount; ++row) {
        const platform::Rect& t = d.layout.tracks[row];
        EXPECT_EQ(t.top, r + 30 * row);
        EXPECT_EQ(t.bottom, t.top + 25);
        EXPECT_EQ(t.right, 640);
        EXPECT_EQ(pixel(d.image, 638, t.top + 1), kRowInverted) << "thumb under \"keine Verluste\"";
        EXPECT_EQ(pixel(d.image, 640 - d.layout.thumbWidth - 2, t.top + 1), kRow);
        EXPECT_EQ(pixel(d.image, t.left + 2, t.top + 1), kRow);
    }
}

TEST(Picture, ThumbOfASliderAtZeroStartsTheTrackAndANarrowPictureKeepsItThere)
{
    LossProcessing p;
    p.setSlider(kHigherFrequencies, 0.0);
    const Drawn wide = draw(p, 640, 480);
    const platform::Rect t = wide.layout.tracks[kHigherFrequencies];
    EXPECT_EQ(pixel(wide.image, t.left + 1, t.top + 1), kRowInverted);
    EXPECT_EQ(pixel(wide.image, t.left + wide.layout.thumbWidth + 1, t.top + 1), kRow);

    // At the least width the labels and the thumb fill the row: the thumb stays at the track's start.
    LossProcessing q;
    const Drawn narrow = draw(q, 250, 250);
    ASSERT_LE(250 - narrow.layout.tracks[kLevel].left - narrow.layout.thumbWidth, 0);
    EXPECT_EQ(pixel(narrow.image, narrow.layout.tracks[kLevel].left + 1, narrow.layout.tracks[kLevel].top + 1),
              kRowInverted);
}

TEST(Picture, ButtonsShowTheirStateInTheirColours)
{
    LossProcessing p;
    p.setSourceOn(kMusic, true);
    const Drawn d = draw(p, 640, 480);
    const int b = (640 - 10) / 3;
    EXPECT_EQ(pixel(d.image, 2, 2), rgb(0, 100, 0));
    EXPECT_EQ(pixel(d.image, b + 7, 2), rgb(200, 200, 0));
    EXPECT_EQ(pixel(d.image, 2 * b + 12, 2), rgb(100, 0, 0));
    EXPECT_EQ(pixel(d.image, b + 2, 2), rgb(255, 255, 255)) << "gap between buttons";
    EXPECT_EQ(pixel(d.image, 2, 480 / 10 - 5), rgb(255, 255, 255)) << "buttons are r - 5 high";
}

TEST(Picture, GainCurveIsDrawnAtTheLevelSlidersHeight)
{
    for (double level : {1.0, 0.5}) {
        LossProcessing p;
        p.setSlider(kLevel, level);
        const Drawn d = draw(p, 640, 480);
        const int top = 48 + 90, h = 480 - top, bar = 640 / 23;
        const int bin = 40;  // well inside the pass band: gain 1
        const int x = int((p.binBark(bin) - 1.0) * bar);
        const int y = int((top + h - 2) - 1.0 * (h - 4) * level);
        EXPECT_EQ(pixel(d.image, x, y), kCurve) << level;
        EXPECT_NE(pixel(d.image, x, level == 1.0 ? y + 40 : y - 40), kCurve) << level;
    }
}

TEST(Picture, BandBarsRiseAboveTheFloorFiftyDecibelsBelowThePeak)
{
    std::array<double, LossProcessing::kBands> levels{};
    levels.fill(0.0);
    levels[3] = 70.0;  // 40 dB above the floor of 30
    levels[5] = 30.0;  // exactly at the floor: no bar
    levels[9] = 80.0;  // at the peak: full height
    QImage image = platform::makeBitmap(460, 300);
    {
        platform::DC dc(image);
        DrawBandBars(dc, levels, 80.0, platform::Rect{0, 100, 460, 300});
    }
    const int bar = 460 / 23, scale = 200 / 50;
    EXPECT_EQ(pixel(image, 3 * bar + 1, 299), signalmath::HsvToRgb(300 * 3 / 23, 0.75, 1.0));
    EXPECT_EQ(pixel(image, 3 * bar + 1, 300 - 40 * scale), signalmath::HsvToRgb(300 * 3 / 23, 0.75, 1.0));
    EXPECT_EQ(pixel(image, 3 * bar + 1, 300 - 40 * scale - 1), rgb(255, 255, 255));
    EXPECT_EQ(pixel(image, 5 * bar + 1, 299), rgb(255, 255, 255));
    EXPECT_EQ(pixel(image, 0, 299), rgb(255, 255, 255)) << "level 0 is below the floor";
    EXPECT_EQ(pixel(image, 9 * bar + 1, 100), signalmath::HsvToRgb(300 * 9 / 23, 0.75, 1.0));
}

}  // namespace
}  // namespace muffeo
