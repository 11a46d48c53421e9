#include "picture.h"
#include "textrow.h"

#include "signalmath/hsvtorgb.h"

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/recordingdc.h"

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

TEST(TextRow, TextsMoveTheLeastThatClearsTheirNeighboursAndInnerOnesGoFirst)
{
    // Worked by hand from the rule: a text pushed right off the one before it, the row's end
    // pulling texts back left, texts left out from the next-to-last inwards when all cannot fit.
    struct Case {
        const char* name;
        std::vector<RowText> texts;
        int gap, left, right;
        std::vector<int> edges;
    };
    const Case cases[] = {
        {"apart already", {{0, 10}, {20, 10}, {40, 10}}, 2, 0, 100, {0, 20, 40}},
        {"second meets the first", {{0, 30}, {20, 10}, {60, 10}}, 5, 0, 100, {0, 35, 60}},
        {"a push carries on", {{0, 30}, {20, 10}, {40, 10}}, 5, 0, 100, {0, 35, 50}},
        {"the end pulls back", {{0, 10}, {12, 10}, {30, 10}, {40, 10}}, 2, 0, 50, {0, 12, 28, 40}},
        {"exactly full", {{0, 10}, {0, 10}, {24, 10}}, 2, 0, 34, {0, 12, 24}},
        {"the next-to-last goes", {{0, 20}, {10, 20}, {15, 20}, {60, 20}}, 5, 0, 80, {0, 25, kLeftOut, 60}},
        {"then the one before it", {{0, 20}, {10, 20}, {15, 20}, {30, 20}}, 5, 0, 50, {0, kLeftOut, kLeftOut, 30}},
        {"one too wide", {{0, 100}}, 5, 0, 50, {kLeftOut}},
        {"nothing", {}, 5, 0, 50, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceAlongRow(c.texts, c.gap, c.left, c.right), c.edges) << c.name;
}

TEST(Picture, ScaleTextsOfEverySliderRowStayApartAndInsideTheRow)
{
    // 620: the picture of the window muffeo opens at (640 wide), where the whole scale fits; then
    // narrower ones, down to the least, where the scale loses texts.
    for (const int width : {620, 500, 420, 250}) {
        LossProcessing p;
        platform::RecordingDC dc(width, 460);
        DrawPicture(dc, p, platform::pointFont("Arial", 14), width, 460);
        const int blank = dc.textExtent(" ").cx;
        int labelWidth = 0;
        for (const std::string& label : texts::kSliderLabels)
            labelWidth = std::max(labelWidth, dc.textExtent(label).cx);
        const int f = labelWidth + 10, g = width - f - 20;
        // Where each scale text stands on its own.
        auto wanted = [&](int i) {
            const int w = dc.textExtent(texts::kScale[i]).cx;
            const int at[] = {labelWidth + 20, f + 10 + g / 3 - w / 2, labelWidth + 2 * g / 3 - w / 2, width - 10 - w};
            return at[i];
        };
        for (int row = 0; row < kSliderCount; ++row) {
            SCOPED_TRACE(::testing::Message() << "width " << width << " row " << row);
            struct Placed {
                int index;
                platform::Rect box;
            };
            std::vector<Placed> placed;
            platform::Rect label{};
            const int rowTop = 460 / 10 + 30 * row;
            for (const platform::RecordedText& t : dc.texts()) {
                const platform::Size size = dc.textExtent(t.text);
                const platform::Rect box{t.at.x, t.at.y, t.at.x + size.cx, t.at.y + size.cy};
                if (t.at.y < rowTop || t.at.y >= rowTop + kSliderRowHeight)
                    continue;
                if (t.text == texts::kSliderLabels[row])
                    label = box;
                for (int i = 0; i < 4; ++i)
                    if (t.text == texts::kScale[i])
                        placed.push_back({i, box});
            }
            // The most texts that fit between the row's ends, the inner ones left out first.
            const std::vector<std::vector<int>> keptInTurn = {{0, 1, 2, 3}, {0, 1, 3}, {0, 3}, {3}, {}};
            std::vector<int> expected;
            for (const std::vector<int>& kept : keptInTurn) {
                int needed = -blank;
                for (const int i : kept)
                    needed += dc.textExtent(texts::kScale[i]).cx + blank;
                if (needed <= width - 10 - (labelWidth + 20)) {
                    expected = kept;
                    break;
                }
            }
            std::vector<int> shown;
            for (const Placed& text : placed)
                shown.push_back(text.index);
            EXPECT_EQ(shown, expected);
            if (!placed.empty()) {
                EXPECT_LE(label.right, placed.front().box.left);
            }
            for (size_t k = 0; k < placed.size(); ++k) {
                const platform::Rect& box = placed[k].box;
                EXPECT_GE(box.left, labelWidth + 20);
                EXPECT_LE(box.right, width - 10);
                if (k > 0) {
                    EXPECT_LT(placed[k - 1].index, placed[k].index);
                    EXPECT_GE(box.left - placed[k - 1].box.right, blank) << texts::kScale[placed[k].index];
                }
                // Moved only as far as a neighbour or the row's end makes it.
                const bool atWanted = box.left == wanted(placed[k].index);
                const bool againstBefore = k > 0 && box.left - placed[k - 1].box.right == blank;
                const bool againstAfter = k + 1 < placed.size() && placed[k + 1].box.left - box.right == blank;
                EXPECT_TRUE(atWanted || againstBefore || againstAfter) << texts::kScale[placed[k].index];
            }
            if (width == 620) {
                EXPECT_EQ(placed.size(), 4u) << "the window muffeo opens at has room for the whole scale";
            }
        }
    }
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
