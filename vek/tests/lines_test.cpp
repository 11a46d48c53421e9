#include <gtest/gtest.h>

#include <cmath>

#include "recorder.h"
#include "vek/lines.h"

namespace {

using Seg = std::vector<int>;

TEST(Lines, ColourIsClampedToTheLineRange) {
    Recorder::use();
    vekdevline(250, 10, 10, 20, 30);
    vekdevline(-3, 40, 10, 50, 30);
    vekflush();
    ASSERT_EQ(rec.polylines.size(), 2u);
    EXPECT_EQ(rec.polylines[0].colour, 100);
    EXPECT_EQ(rec.polylines[1].colour, 0);
}

TEST(Lines, TouchingVerticalSegmentsMergeIntoOneRun) {
    Recorder::use();
    vekdevline(5, 5, 5, 5, 20);
    vekdevline(5, 5, 21, 5, 30);
    EXPECT_TRUE(rec.polylines.empty());  // held until flushed
    vekflush();
    ASSERT_EQ(rec.polylines.size(), 1u);
    EXPECT_EQ(rec.polylines[0].xy, (std::vector<int>{5, 5, 5, 30}));
}

TEST(Lines, TouchingHorizontalSegmentsOfTwoColoursStaySeparate) {
    Recorder::use();
    vekdevline(5, 10, 8, 20, 8);
    vekdevline(6, 21, 8, 30, 8);
    vekflush();
    ASSERT_EQ(rec.polylines.size(), 2u);
    EXPECT_EQ(rec.polylines[0].xy, (std::vector<int>{10, 8, 20, 8}));
    EXPECT_EQ(rec.polylines[1].xy, (std::vector<int>{21, 8, 30, 8}));
}

TEST(Lines, RunsInColourZeroAreDrawnLikeAnyOther) {
    // Colour 0 (white, erasing) is a colour like the others: a run in it is emitted when the next
    // line leaves it and when flushed. Two runs apart, level or upright, each with the next line
    // in the same colour or another.
    const struct {
        Seg first, second;
        int secondColour;
    } cases[] = {
        {{10, 8, 20, 8}, {10, 30, 20, 30}, 0},  // two separate level lines
        {{10, 8, 10, 20}, {30, 8, 30, 20}, 0},  // two separate upright lines
        {{10, 8, 20, 8}, {40, 50, 60, 90}, 0},  // a level line, then a slanted one
        {{10, 8, 20, 8}, {10, 30, 20, 30}, 5},  // then a level line in another colour
    };
    for (const auto& c : cases) {
        Recorder::use();
        vekdevline(0, c.first[0], c.first[1], c.first[2], c.first[3]);
        vekdevline(c.secondColour, c.second[0], c.second[1], c.second[2], c.second[3]);
        vekflush();
        ASSERT_EQ(rec.polylines.size(), 2u) << c.first[0] << "," << c.first[1] << " then colour " << c.secondColour;
        EXPECT_EQ(rec.polylines[0].colour, 0);
        EXPECT_EQ(rec.polylines[0].xy, c.first);
        EXPECT_EQ(rec.polylines[1].colour, c.secondColour);
        EXPECT_EQ(rec.polylines[1].xy, c.second);
    }
}

TEST(Lines, SinglePointBecomesTwoPointPolyline) {
    Recorder::use();
    vekdevline(7, 12, 13, 12, 13);
    vekflush();
    ASSERT_EQ(rec.polylines.size(), 1u);
    EXPECT_EQ(rec.polylines[0].xy, (std::vector<int>{12, 13, 12, 13}));
}

TEST(Lines, ClippingCutsAtTheNearestIntegerPoints) {
    struct Case {
        Seg line;
        std::vector<Seg> expected;
    } cases[] = {
        {{10, 150, 90, 160}, {}},                              // wholly left of the rectangle
        {{30, 90, 270, 190}, {{100, 119, 200, 161}}},          // cut at both x edges
        {{120, 20, 180, 280}, {{138, 100, 162, 200}}},         // cut at both y edges
        {{270, 190, 30, 90}, {{200, 161, 100, 119}}},          // reversed: drawn as given
        {{150, 150, 160, 170}, {{150, 150, 160, 170}}},        // inside: unchanged
        {{50, 50, 250, 250}, {{100, 100, 200, 200}}},          // through both corners
    };
    for (const Case& c : cases) {
        Recorder::use();
        vekdevclip(100, 100, 200, 200);
        vekdevline(9, c.line[0], c.line[1], c.line[2], c.line[3]);
        vekflush();
        EXPECT_EQ(rec.segments(), c.expected) << c.line[0] << "," << c.line[1];
    }
}

TEST(Lines, PointsFarOutsideClipWithoutOverflow) {
    Recorder::use();
    // Device coordinates near the int limit, and world points that map far beyond it.
    vekdevline(9, -2000000000, 5, 2000000000, 300);
    vekline(9, -1e12f, 0.5f, 1e12f, 0.5f);
    vekflush();
    const auto segs = rec.segments();
    ASSERT_EQ(segs.size(), 2u);
    // The exact line crosses x = 0 and x = 640 at y = 152.5 (to within 5e-8).
    EXPECT_EQ(segs[0][0], 0);
    EXPECT_NEAR(segs[0][1], 152.5, 1);
    EXPECT_EQ(segs[0][2], 640);
    EXPECT_NEAR(segs[0][3], 152.5, 1);
    EXPECT_EQ(segs[1], (Seg{0, 240, 640, 240}));
}

TEST(Lines, LineWithAnEndThatIsNotANumberDrawsNothing) {
    const float nan = NAN;
    const float ends[][4] = {
        {nan, 0.5f, 0.7f, 0.5f}, {0.5f, nan, 0.7f, 0.5f}, {0.5f, 0.5f, nan, 0.5f}, {0.5f, 0.5f, 0.7f, nan},
        {0.5f, 0.5f, 0.5f, nan}, {nan, nan, nan, nan},
    };
    for (const auto& e : ends) {
        Recorder::use();
        vekline(9, e[0], e[1], e[2], e[3]);
        vekline(9, 0.1f, 0.1f, 0.1f, 0.2f);  // a sound line after it is still drawn, alone
        vekflush();
        EXPECT_EQ(rec.segments(), (std::vector<Seg>{{64, 48, 64, 96}})) << e[0] << " " << e[1] << " " << e[2] << " " << e[3];
    }
}

TEST(Lines, ConnectedTraceFillsPolylinesOf49Segments) {
    Recorder::use();
    for (int i = 0; i < 98; ++i) vekdevline(5, i, i % 2, i + 1, (i + 1) % 2);
    vekflush();
    ASSERT_EQ(rec.polylines.size(), 2u);
    EXPECT_EQ(rec.polylines[0].xy.size(), 100u);
    EXPECT_EQ(rec.polylines[1].xy.size(), 100u);
    EXPECT_EQ(rec.polylines[1].xy[0], 49);  // the second continues where the first stopped
}

TEST(World, WindowKeepsAspectAndCentres) {
    Recorder::use(641, 481);
    vekwindow(1, 1, 1);
    EXPECT_FLOAT_EQ(vekstate.xscale, 480);
    EXPECT_FLOAT_EQ(vekstate.yscale, 480);
    EXPECT_NEAR(vekstate.worldwidth, 4.0 / 3.0, 1e-6);
    EXPECT_EQ(vekdevx(0), 80);
    EXPECT_EQ(vekdevx(1), 560);
    vekwindow(1, 1, 0);
    EXPECT_FLOAT_EQ(vekstate.xscale, 640);
    EXPECT_FLOAT_EQ(vekstate.yscale, 480);
    EXPECT_EQ(vekdevx(1), 640);
    vekorigin(0.25f, 0.5f);
    vekorigin(0.25f, 0);
    EXPECT_EQ(vekdevx(0), 320);
    EXPECT_EQ(vekdevy(0), 240);
}

TEST(World, ClipStackRestoresAndReportsEmpty) {
    Recorder::use();
    EXPECT_EQ(vekpopclip(), -1);
    vekdevclip(1, 2, 3, 4);
    EXPECT_EQ(vekpushclip(), 0);
    vekclip(0, 0, 0.5f, 0.5f);
    EXPECT_EQ(vekstate.clipx1, 320);
    EXPECT_EQ(vekpopclip(), 0);
    EXPECT_EQ(vekstate.clipx0, 1);
    EXPECT_EQ(vekstate.clipy1, 4);
    EXPECT_EQ(vekpopclip(), -1);
    EXPECT_EQ(vekstate.clipx0, 1);
}

}  // namespace

namespace {

TEST(World, DeviceWithoutAreaDrawsNothing) {
    for (int size : {1, 0}) {
        Recorder::use(size, size);
        EXPECT_TRUE(std::isfinite(vekstate.xscale));
        vekline(5, 0, 0, 1, 1);
        vekdevline(5, 0, 0, 0, 0);
        vekflush();
        EXPECT_TRUE(rec.polylines.empty());
    }
    Recorder::use();
    vekwindow(0, 1, 1);  // an empty world on a proper device
    vekline(5, 0, 0, 1, 1);
    vekflush();
    EXPECT_TRUE(rec.polylines.empty());
}

}  // namespace
