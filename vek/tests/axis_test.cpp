#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "recorder.h"
#include "vek/axis.h"
#include "vek/graph.h"
#include "vek/build.h"
#include "vek/lines.h"
#include "vek/text.h"

namespace {

// Axes draw their texts as device vector text here, so the label strings can be read back.
void textDevice() {
    rec.withFonttext = true;
    Recorder::use(641, 481);
    rec.withFonttext = false;
}

std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& t : rec.texts) out.push_back(t.s.substr(0, t.s.find('@')));
    return out;
}

bool hasSegment(int x0, int y0, int x1, int y1) {
    for (const auto& s : rec.segments())
        if ((s == std::vector<int>{x0, y0, x1, y1}) || (s == std::vector<int>{x1, y1, x0, y0})) return true;
    return false;
}

constexpr int kBelow = vekaxisticksright | vekaxislabelsright | vekaxistitleright;

TEST(Axis, LinearTicksLabelsAndTitle) {
    textDevice();
    vekaxis(5, 0, 10, "Time", nullptr, kBelow, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, 0.07f);
    vekflush();
    EXPECT_EQ(texts(), (std::vector<std::string>{"0", "10", "2", "4", "6", "8", "Time"}));
    EXPECT_TRUE(hasSegment(64, 96, 512, 96));  // the axis line
    // Ticks below the line: full length for 0, three quarters for 10, half for the rest.
    EXPECT_TRUE(hasSegment(64, 96, 64, 81));
    EXPECT_TRUE(hasSegment(512, 96, 512, 85));
    EXPECT_TRUE(hasSegment(153, 96, 153, 88));
    // Labels centred under their ticks, on the baseline 1.6 sizes below the ticks.
    const auto& zero = rec.texts[0];
    const int halfWidth = static_cast<int>(0.03f * 480) / 2 / 2;  // one character, half the size wide
    EXPECT_NEAR(zero.x, 64 - halfWidth, 1);
    EXPECT_NEAR(zero.y, static_cast<int>((0.2 - 1.6 * 0.03 - 0.03) * 480), 1);
}

TEST(Axis, TitleTooLongForItsLabelsSizeKeepsItsLastWords) {
    // Size 0.025 is 12 device units here, and the device's characters are half their size wide:
    // "Frequency (Hz)" needs 84 units at the labels' size, "(Hz)" 24, "Hz" 12. A title is written
    // at 1.1 x that size where it fits (13 units), down to the labels' size, and shortened rather
    // than shrunk below it; only a form that fits nowhere is shrunk.
    struct Case {
        int length;  // device units
        const char* title;
        const char* drawn;
        int least, most;  // its size
    } cases[] = {
        {400, "Frequency (Hz)", "Frequency (Hz)", 13, 13}, {88, "Frequency (Hz)", "Frequency (Hz)", 12, 13},
        {60, "Frequency (Hz)", "(Hz)", 13, 13},            {20, "Frequency (Hz)", "Hz", 13, 13},
        {8, "Frequency (Hz)", "Hz", 1, 11},                {30, "Relative Energy (dB)", "(dB)", 13, 13},
        {70, "Relative Energy (dB)", "Energy (dB)", 12, 12}, {20, "Jitter %", "%", 13, 13},
        {60, "Frequency  (Hz) ", "(Hz) ", 13, 13}, {7, "Time (s)", "s", 12, 13},
        // A bracket group is never cut: the unit stays whole, or the title is shrunk.
        {100, "Sound pressure level (dB SPL)", "level (dB SPL)", 13, 13},
        {60, "Sound pressure level (dB SPL)", "(dB SPL)", 13, 13},
        {40, "Sound pressure level (dB SPL)", "dB SPL", 13, 13},
        {20, "Sound pressure level (dB SPL)", "dB SPL", 1, 11},
        {100, "Level (dB re 20 uPa)", "(dB re 20 uPa)", 13, 13},
        {70, "Level (dB re 20 uPa)", "dB re 20 uPa", 1, 11},
        {50, "Gain [dB re 1 V]", "dB re 1 V", 1, 11},
        {30, "(a) (b)", "(b)", 13, 13},
        // Only one bracket group around the whole form loses its brackets.
        {8, "(a)(bc)", "(a)(bc)", 1, 11}, {4, "(a))", "(a))", 1, 11}, {4, "()", "()", 1, 11},
        {10, "Jitter", "Jitter", 1, 11}, {8, "((ms))", "(ms)", 1, 11},
    };
    for (const Case& c : cases) {
        textDevice();
        const float x1 = 0.1f + c.length / 640.0f;
        vekaxis(20242405, 0, 10, c.title, nullptr, kBelow, 0.1f, 0.5f, x1, 0.5f, 0.025f, 0.05f);
        vekflush();
        const RecText* title = nullptr;
        for (const auto& t : rec.texts)
            if (t.colour == 5) title = &t;
        ASSERT_NE(title, nullptr) << c.title << " in " << c.length;
        const auto at = title->s.find('@');
        EXPECT_EQ(title->s.substr(0, at), c.drawn) << c.length;
        const int size = std::stoi(title->s.substr(at + 1));
        EXPECT_GE(size, c.least) << c.title << " in " << c.length;
        EXPECT_LE(size, c.most) << c.title << " in " << c.length;
        EXPECT_LE(title->x1 - title->x, c.length) << c.title << " in " << c.length;
    }
}

TEST(Axis, OlderBuildShortensTicksFurther) {
    textDevice();
    vekusebuild(vekbuild::older);
    vekaxis(5, 0, 10, nullptr, nullptr, kBelow, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, 0.07f);
    vekusebuild(vekbuild::current);
    vekflush();
    EXPECT_TRUE(hasSegment(64, 96, 64, 81));   // full length
    EXPECT_TRUE(hasSegment(512, 96, 512, 85)); // 0.7: 96 - 10.08
    EXPECT_TRUE(hasSegment(153, 96, 153, 90)); // 0.4: 96 - 5.76
}

TEST(Axis, SiPrefixesPerLabelOnALogarithmicAxis) {
    textDevice();
    vekaxis(5, 20, 20000, "Frequency", "Hz", kBelow | vekaxislog, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, 0.07f);
    vekflush();
    EXPECT_EQ(texts(), (std::vector<std::string>{"1k", "100", "10k", "20", "Frequency", "Hz"}));
}

TEST(Axis, CommonSiPrefixWhenZeroTakesTheOtherMajorTick) {
    textDevice();
    vekaxis(5, 0, 20000, "Frequency", "Hz", kBelow, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, 0.07f);
    vekflush();
    auto t = texts();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), "kHz");
    EXPECT_NE(std::find(t.begin(), t.end(), "20"), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), "20000"), t.end());
}

TEST(Axis, ExponentMultiplierWhenPlainNumbersDoNotFit) {
    textDevice();
    vekaxis(5, 0.001f, 0.004f, nullptr, nullptr, kBelow, 0.1f, 0.2f, 0.4f, 0.2f, 0.03f, 0.07f);
    vekflush();
    EXPECT_EQ(texts(), (std::vector<std::string>{"1", "2", "3", "4", "*10**-3"}));
}

TEST(Axis, UnitBeyondTheSiLettersTakesAPowerOfTen) {
    // Values far below atto or far above tera: each label times the multiplier is its tick's value.
    const struct {
        double lo, hi;
        const char* multiplier;
        double factor;
    } cases[] = {{1e-310, 2e-310, "*10**-310V", 1e-310}, {1e155, 5e155, "*10**155V", 1e155}};
    for (const auto& c : cases) {
        textDevice();
        vekaxis(5, c.lo, c.hi, "Level", "V", kBelow, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, 0.07f);
        vekflush();
        const auto t = texts();
        ASSERT_GE(t.size(), 4u) << c.multiplier;
        EXPECT_EQ(t.back(), c.multiplier);
        for (std::size_t i = 0; i + 2 < t.size(); ++i) {
            const double value = std::stod(t[i]) * c.factor;
            EXPECT_GE(value, c.lo * (1 - 1e-9)) << t[i];
            EXPECT_LE(value, c.hi * (1 + 1e-9)) << t[i];
        }
    }
}

TEST(Axis, PlainDecimalsFirstOnAUnitRange) {
    textDevice();
    vekaxis(5, 0, 1, nullptr, nullptr, kBelow, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, 0.07f);
    vekflush();
    auto t = texts();
    std::sort(t.begin(), t.end());
    EXPECT_EQ(t, (std::vector<std::string>{"0", "0.2", "0.4", "0.6", "0.8", "1"}));
}

TEST(Axis, ColourPairsFallBackToThePairBefore) {
    textDevice();
    vekaxis(20242420, 0, 10, "T", nullptr, kBelow, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, 0.07f);
    vekflush();
    ASSERT_FALSE(rec.texts.empty());
    EXPECT_EQ(rec.texts.front().colour, 24);  // labels
    EXPECT_EQ(rec.texts.back().colour, 20);   // title
    ASSERT_FALSE(rec.polylines.empty());
    for (const auto& p : rec.polylines) EXPECT_TRUE(p.colour == 20 || p.colour == 24);
    rec.clear();
    vekaxis(5, 0, 10, "T", nullptr, kBelow, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, 0.07f);
    vekflush();
    for (const auto& p : rec.polylines) EXPECT_EQ(p.colour, 5);
    for (const auto& t : rec.texts) EXPECT_EQ(t.colour, 5);
}

TEST(Axis, EmptyOrInvertedRangesDrawNoTicks) {
    textDevice();
    const float ranges[][2] = {{3, 3}, {5, 1}, {-1, 10}};
    for (const auto& r : ranges) {
        rec.clear();
        const int flags = kBelow | (r[0] < 0 ? vekaxislog : 0);
        vekaxis(5, r[0], r[1], nullptr, nullptr, flags, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, 0.07f);
        vekflush();
        EXPECT_TRUE(rec.texts.empty());
        EXPECT_EQ(rec.segments().size(), 1u);  // the line alone
    }
}

TEST(Axis, VerticalAxisWithGrid) {
    textDevice();
    // Ticks and labels left of a bottom-to-top axis, grid lines across to x = 0.9.
    vekaxis(5, 0, 10, nullptr, nullptr, vekaxisticksleft | vekaxislabelsleft | vekaxisvgrid, 0.1f, 0.1f, 0.9f,
            0.8f, 0.03f, 0.07f);
    vekflush();
    EXPECT_TRUE(hasSegment(64, 48, 64, 384));
    int grids = 0;
    for (const auto& p : rec.polylines) grids += p.colour == 38 ? 1 : 0;
    EXPECT_EQ(grids, 6);  // every tick is labelled
    EXPECT_TRUE(hasSegment(64, 48, 575, 48));  // 0.9 x 640 truncates to 575
}

using DeviceBox = RecBox;

// The boxes of the tick labels of the last drawing: each label is the run of polylines in the
// label colour between two others (every tick is drawn, in its own colour, before its label).
std::vector<DeviceBox> labelBoxes(int labelColour) {
    std::vector<DeviceBox> out;
    bool open = false;
    for (const auto& p : rec.polylines) {
        if (p.colour != labelColour) {
            open = false;
            continue;
        }
        if (!open) out.emplace_back();
        open = true;
        out.back().add(p);
    }
    return out;
}

struct OlderBuildScope {
    explicit OlderBuildScope(bool on) { vekusebuild(on ? vekbuild::older : vekbuild::current); }
    ~OlderBuildScope() { vekusebuild(vekbuild::current); }
};

TEST(Axis, CrowdedLabelsNeitherOverlapNorLeaveTheirPane) {
    // A graph in the lower-left pane of a 2 x 3 world (320 x 160 device units, unequal world
    // units) whose y labels are long for their axis; labels in colour 24, ticks in 15.
    constexpr int kLabels = 24;
    struct Case {
        bool older;
        bool yaxis;  // the crowded axis is y (turned labels), else x
        float lo, hi;
    } cases[] = {
        {true, true, -22000, 22000},   {false, true, -22000, 22000}, {true, true, -115000, 115000},
        {false, true, -115000, 115000}, {true, true, -12000, 12000},  {false, true, -12000, 12000},
        {true, false, -100000, 100000}, {false, false, -100000, 100000},
    };
    for (const Case& c : cases) {
        OlderBuildScope build(c.older);
        Recorder::use(641, 481);
        vekwindow(2, 3, 0);
        const float crowded[] = {c.lo, c.hi}, plain[] = {0, 1};
        const int crowdedFlags = 0, hidden = vekgraphnoaxis;
        vekgraph(c.yaxis ? plain : crowded, c.yaxis ? crowded : plain, 2, c.yaxis ? hidden : crowdedFlags,
                 c.yaxis ? crowdedFlags : hidden, vekgraphaxes, 23152407, nullptr, nullptr, nullptr);
        vekflush();
        const auto boxes = labelBoxes(kLabels);
        const std::string what = std::string(c.older ? "older " : "") + (c.yaxis ? "y " : "x ") + std::to_string(c.hi);
        EXPECT_GE(boxes.size(), 2u) << what;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const DeviceBox& a = boxes[i];
            // The pane: device x 0 to 320, y 0 to 160.
            EXPECT_GE(a.x0, 0) << what;
            EXPECT_LE(a.x1, 320) << what;
            EXPECT_GE(a.y0, 0) << what;
            EXPECT_LE(a.y1, 160) << what;
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const DeviceBox& b = boxes[j];
                const bool apart = a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0;
                EXPECT_TRUE(apart) << what << ": labels " << i << " and " << j;
            }
        }
    }
}

}  // namespace

namespace {

// Horizontal segments of one colour: the ticks of a vertical axis, by device y.
std::vector<int> tickRows(int colour) {
    std::vector<int> out;
    for (const auto& p : rec.polylines)
        for (std::size_t i = 0; p.colour == colour && i + 3 < p.xy.size(); i += 2)
            if (p.xy[i + 1] == p.xy[i + 3] && p.xy[i] != p.xy[i + 2]) out.push_back(p.xy[i + 1]);
    return out;
}

TEST(Axis, TurnedLabelsAndTitleAreCentredInEitherBuild) {
    // A vertical axis on unequal world units (640 device units per world x, 480 per world y):
    // its labels and title are turned a quarter and must be centred on their tick and their axis.
    constexpr int kTitle = 20, kLabels = 24, kTicks = 15;
    struct Case {
        bool older;
        float hi;
        const char* title;
        float size;
    } cases[] = {
        {true, 50000, "Amp", 0.03f}, {false, 50000, "Amp", 0.03f}, {true, 4, "Mag (dB)", 0.03f},
        {false, 4, "Mag (dB)", 0.03f}, {true, 3, "A rather long title for its axis", 0.05f},
        {false, 3, "A rather long title for its axis", 0.05f},
    };
    for (const Case& c : cases) {
        OlderBuildScope build(c.older);
        Recorder::use(641, 481);
        vekaxis(kTicks * 10000 + kLabels * 100 + kTitle, 0, c.hi, c.title, nullptr,
                vekaxisticksleft | vekaxislabelsleft | vekaxistitleleft, 0.3f, 0.1f, 0.3f, 0.9f, c.size, 0.07f);
        vekflush();
        const std::string what = std::string(c.older ? "older " : "") + c.title;
        const auto labels = labelBoxes(kLabels);
        const auto ticks = tickRows(kTicks);
        ASSERT_GE(labels.size(), 2u) << what;
        for (const DeviceBox& b : labels) {
            const double centre = (b.y0 + b.y1) / 2.0;
            const auto nearest = std::min_element(ticks.begin(), ticks.end(), [&](int a, int t) {
                return std::abs(a - centre) < std::abs(t - centre);
            });
            ASSERT_NE(nearest, ticks.end());
            // Centred to within the glyphs' side bearings (a point's ink sits off its cell's centre).
            EXPECT_NEAR(centre, *nearest, 2.5) << what << ": label at " << b.y0 << ".." << b.y1;
        }
        const auto titles = labelBoxes(kTitle);
        ASSERT_EQ(titles.size(), 1u) << what;
        // Centred on the axis (48 to 432) and inside it.
        EXPECT_NEAR((titles[0].y0 + titles[0].y1) / 2.0, 240, 1.5) << what;
        EXPECT_GE(titles[0].y0, 48) << what;
        EXPECT_LE(titles[0].y1, 432) << what;
        EXPECT_GT(titles[0].y1 - titles[0].y0, 60) << what;  // fitted, not shrunk to nothing
    }
}

}  // namespace

namespace {

// The tick-label boxes of a graph whose axes have titles: runs of polylines in the label colour;
// a run that follows a title is that axis's multiplier and is left out.
std::vector<DeviceBox> tickLabelBoxes(int labelColour, int titleColour) {
    std::vector<DeviceBox> out;
    int before = -1;  // colour of the polyline before the current run
    bool open = false, multiplier = false;
    for (const auto& p : rec.polylines) {
        if (p.colour != labelColour) {
            open = false;
            before = p.colour;
            continue;
        }
        if (!open) {
            multiplier = before == titleColour;
            if (!multiplier) out.emplace_back();
        }
        open = true;
        if (!multiplier) out.back().add(p);
    }
    return out;
}

struct LabelGraph {
    int width, height;
    double x0, x1, y0, y1;
    int xflags, yflags;
};

std::string describe(const LabelGraph& g) {
    return std::to_string(g.width) + " x " + std::to_string(g.height) + ", x " + std::to_string(g.x0) + ".." +
           std::to_string(g.x1) + " flags " + std::to_string(g.xflags) + ", y " + std::to_string(g.y0) + ".." +
           std::to_string(g.y1) + " flags " + std::to_string(g.yflags);
}

// Draws the graph's axes and checks that no two tick labels (of one axis or of both) overlap.
void checkLabelsApart(const LabelGraph& g) {
    constexpr int kTitle = 20, kLabels = 21, kTicks = 22;
    Recorder::use(g.width, g.height);
    const double xs[] = {g.x0, g.x1}, ys[] = {g.y0, g.y1};
    vekgraph(xs, ys, 2, g.xflags | vekgraphdouble, g.yflags | vekgraphdouble, vekgraphaxes,
             kTitle * 1000000 + kTicks * 10000 + kLabels * 100 + 7, nullptr, "Time s", "Level V");
    vekflush();
    const auto boxes = tickLabelBoxes(kLabels, kTitle);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const DeviceBox &a = boxes[i], &b = boxes[j];
            const bool apart = a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0;
            EXPECT_TRUE(apart) << describe(g) << ": labels at " << a.x0 << "," << a.y0 << ".." << a.x1 << "," << a.y1
                               << " and " << b.x0 << "," << b.y0 << ".." << b.x1 << "," << b.y1;
        }
}

TEST(Axis, LabelsOfBothAxesNeverOverlap) {
    // Both axes at the high edge: "-0.038" of x met "0.000025" of y at the top right corner.
    checkLabelsApart({641, 481, -0.0464, -0.038, -6.05e-6, 2.54e-5, vekgraphhighedge, vekgraphhighedge});

    std::mt19937 gen(4);
    std::uniform_real_distribution<double> uni(0, 1);
    const int placements[] = {vekgraphautoaxis, vekgraphlowedge, vekgraphhighedge};
    const int sides[] = {0, 0, vekgraphlabelsbelow, vekgraphlabelsabove};
    auto range = [&](double& lo, double& hi) {
        const double m = std::pow(10.0, uni(gen) * 12 - 6);
        const double a = m * (uni(gen) * 2 - 1), b = m * (uni(gen) * 2 - 1);
        lo = std::min(a, b);
        hi = std::max(a, b);
        if (hi - lo < m * 1e-3) hi = lo + m * 1e-3;
    };
    for (int k = 0; k < 1500; ++k) {
        LabelGraph g{};
        g.width = 321 + static_cast<int>(uni(gen) * 1280);
        g.height = 241 + static_cast<int>(uni(gen) * 960);
        range(g.x0, g.x1);
        range(g.y0, g.y1);
        g.xflags = placements[static_cast<int>(uni(gen) * 3)] | sides[static_cast<int>(uni(gen) * 4)];
        g.yflags = placements[static_cast<int>(uni(gen) * 3)] | sides[static_cast<int>(uni(gen) * 4)];
        if (uni(gen) < 0.2) g.xflags |= vekgraphunit;
        checkLabelsApart(g);
    }
}

}  // namespace

namespace {

// The ink of one axis's texts: its title, its multiplier (the label-colour run right after the
// title) and its tick labels.
struct AxisInk {
    std::vector<DeviceBox> titles, multipliers, labels;
    std::vector<std::size_t> titleOf;  // per multiplier, the title drawn just before it
};

AxisInk axisInk(int labelColour, int titleColour) {
    AxisInk ink;
    int before = -1;
    bool open = false;
    std::vector<DeviceBox>* run = nullptr;
    for (const auto& p : rec.polylines) {
        const bool label = p.colour == labelColour, title = p.colour == titleColour;
        if (!label && !title) {
            open = false;
            before = p.colour;
            continue;
        }
        if (!open || (title && before != titleColour) || (label && before == titleColour)) {
            run = title ? &ink.titles : (before == titleColour ? &ink.multipliers : &ink.labels);
            if (run == &ink.multipliers) ink.titleOf.push_back(ink.titles.size() - 1);
            run->emplace_back();
        }
        open = true;
        before = p.colour;
        run->back().add(p);
    }
    return ink;
}

bool apart(const DeviceBox& a, const DeviceBox& b) { return a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0; }

std::string boxText(const DeviceBox& b) {
    return std::to_string(b.x0) + "," + std::to_string(b.y0) + ".." + std::to_string(b.x1) + "," + std::to_string(b.y1);
}

TEST(Axis, TitlesAndMultipliersClearOfEachOtherAndOfTheLabels) {
    // Graphs with titled axes whose labels need a multiplier ("*10", "*0.01", "*10**4"), over
    // device sizes and resolutions (paper has thousands of units and non-square ones), axis
    // lengths, label widths, fonts and both builds: the ink of a title, its multiplier and the
    // tick labels never meet.
    constexpr int kTitle = 20, kLabels = 21, kTicks = 22;
    std::mt19937 gen(12);
    std::uniform_real_distribution<double> uni(0, 1);
    const char* titles[] = {"Frequency (Hz)", "Time (s)", "Jitter", "Closed quotient (%)"};
    const double aspects[] = {1.0, 1.0, 0.8, 1.25};
    const char* fonts[] = {"", "", "triplro", "gothiceng"};
    int failures = 0;
    std::size_t multipliers = 0;
    int redrawn = 0;
    for (int k = 0; k < 1200 && failures < 20; ++k) {
        const bool older = k % 2 == 1;
        OlderBuildScope build(older);
        const bool paper = uni(gen) < 0.25;
        const int width = paper ? 2000 + static_cast<int>(uni(gen) * 5000) : 150 + static_cast<int>(uni(gen) * 1500);
        const int height = paper ? 1500 + static_cast<int>(uni(gen) * 5000) : 120 + static_cast<int>(uni(gen) * 1100);
        Recorder::use(width, height);
        rec.params.aspect = static_cast<float>(aspects[static_cast<int>(uni(gen) * 4)]);
        vekselect('r', 0);
        // The built-in face or one converted into the base directory, with other reaches below
        // the baseline and above the capitals.
        const char* face = fonts[static_cast<int>(uni(gen) * 4)];
        vekfont(face);
        // A pane of a grid of panes, as a program with several graphs in one window lays them out.
        const int columns = 1 + static_cast<int>(uni(gen) * 3), rows = 1 + static_cast<int>(uni(gen) * 4);
        // (A pane under about 64 device units has no room for its box between the label areas.)
        if (width / columns < 64 || height / rows < 64) continue;
        vekwindow(static_cast<float>(columns), static_cast<float>(rows), 0);
        vekorigin(static_cast<float>(columns - 1), 0);
        // Ranges whose labels want a multiplier now and then: small, large or far from zero.
        auto range = [&](double& lo, double& hi) {
            const double m = std::pow(10.0, std::floor(uni(gen) * 12 - 6));
            lo = m * std::floor(uni(gen) * 30 - 15) / 10;
            hi = lo + m * (0.2 + uni(gen) * 3);
        };
        double xs[2], ys[2];
        range(xs[0], xs[1]);
        range(ys[0], ys[1]);
        const char* xt = titles[static_cast<int>(uni(gen) * 4)];
        const char* yt = titles[static_cast<int>(uni(gen) * 4)];
        // Now and then the last word is a unit, written after SI letters that reach below the line.
        const int xunit = uni(gen) < 0.3 ? vekgraphunit : 0, yunit = uni(gen) < 0.3 ? vekgraphunit : 0;
        vekgraph(xs, ys, 2, vekgraphlowedge | vekgraphdouble | xunit, vekgraphlowedge | vekgraphdouble | yunit,
                 vekgraphaxes, kTitle * 1000000 + kTicks * 10000 + kLabels * 100 + 7, nullptr, xt, yt);
        vekflush();
        const AxisInk ink = axisInk(kLabels, kTitle);
        const std::string what = std::string(older ? "older " : "") + std::to_string(width) + " x " +
                                 std::to_string(height) + " in " + std::to_string(columns) + " x " +
                                 std::to_string(rows) + " panes, font " + face + ", aspect " + std::to_string(rec.params.aspect) +
                                 ", x " + std::to_string(xs[0]) + ".." + std::to_string(xs[1]) + ", y " +
                                 std::to_string(ys[0]) + ".." + std::to_string(ys[1]);
        // A text without a blank is all unit.
        const std::size_t titled = (!xunit || std::strchr(xt, ' ')) + (!yunit || std::strchr(yt, ' '));
        EXPECT_EQ(ink.titles.size(), titled) << what;
        multipliers += ink.multipliers.size();
        // The axis lines: the longest level and the longest upright segment drawn.
        std::vector<int> level{0, 0, 0, 0}, upright{0, 0, 0, 0};
        for (const auto& seg : rec.segments()) {
            if (seg.size() < 4) continue;
            const std::vector<int> sorted{std::min(seg[0], seg[2]), std::min(seg[1], seg[3]), std::max(seg[0], seg[2]),
                                          std::max(seg[1], seg[3])};
            if (sorted[1] == sorted[3] && sorted[2] - sorted[0] > level[2] - level[0]) level = sorted;
            if (sorted[0] == sorted[2] && sorted[3] - sorted[1] > upright[3] - upright[1]) upright = sorted;
        }
        // A title stays about a character clear of its multiplier (half the multiplier's height),
        // and the multiplier ends within its axis.
        for (std::size_t m = 0; m < ink.multipliers.size(); ++m) {
            const DeviceBox &a = ink.titles[ink.titleOf[m]], &b = ink.multipliers[m];
            const bool along = std::min(a.y1, b.y1) >= std::max(a.y0, b.y0);  // side by side in x
            const bool within = along ? b.x0 >= level[0] - 1 && b.x1 <= level[2] + 1
                                      : b.y0 >= upright[1] - 1 && b.y1 <= upright[3] + 1;
            EXPECT_TRUE(within) << what << ": multiplier " << boxText(b) << " beyond its axis";
            const int gap = along ? std::max(b.x0 - a.x1, a.x0 - b.x1) : std::max(b.y0 - a.y1, a.y0 - b.y1);
            const int height = along ? b.y1 - b.y0 : b.x1 - b.x0;
            if (2 * gap < height - 2) {
                ADD_FAILURE() << what << ": title " << boxText(a) << " only " << gap << " from its multiplier "
                              << boxText(b);
                ++failures;
            }
        }
        std::vector<DeviceBox> words = ink.titles;
        words.insert(words.end(), ink.multipliers.begin(), ink.multipliers.end());
        for (std::size_t i = 0; i < words.size(); ++i) {
            for (std::size_t j = i + 1; j < words.size(); ++j)
                if (!apart(words[i], words[j])) {
                    ADD_FAILURE() << what << ": title or multiplier " << boxText(words[i]) << " meets "
                                  << boxText(words[j]);
                    ++failures;
                }
            for (const DeviceBox& l : ink.labels)
                if (!apart(words[i], l)) {
                    ADD_FAILURE() << what << ": title or multiplier " << boxText(words[i]) << " meets label "
                                  << boxText(l);
                    ++failures;
                }
        }
        // The data drawn over the axes with the kept ranges and no titles (as a histogram is drawn
        // after its frame) retrace the labels and the multipliers: nothing lands beside them.
        // (Without its text an axis has no unit to write.)
        if (xunit || yunit) continue;
        std::vector<std::vector<int>> first;
        for (const auto& p : rec.polylines)
            if (p.colour == kLabels) first.push_back(p.xy);
        rec.clear();
        vekgraph(xs, ys, 2, vekgraphkeep | vekgraphlowedge | vekgraphdouble,
                 vekgraphkeep | vekgraphlowedge | vekgraphdouble, vekgraphaxes,
                 kTitle * 1000000 + kTicks * 10000 + kLabels * 100 + 7, nullptr, "", "");
        vekflush();
        for (const auto& p : rec.polylines)
            if (p.colour == kLabels && std::find(first.begin(), first.end(), p.xy) == first.end()) {
                DeviceBox b;
                b.add(p);
                ADD_FAILURE() << what << ": redrawn without titles, a stroke at " << boxText(b) << " is new";
                ++failures;
                break;
            }
        ++redrawn;
    }
    EXPECT_GT(multipliers, 100u);  // the sweep does reach the multipliers
    EXPECT_GT(redrawn, 100);
}

}  // namespace

namespace {

TEST(Axis, IntegerDataDrawNoTicksWhereTheRangeOrSpacingHasNone) {
    // The integer flag raises a step below 0.9 to 0.9: it must not make ticks for an empty range,
    // a spacing of zero or below, or a logarithmic axis from 0; a logarithmic axis from below 1
    // has ticks.
    struct Case {
        double lo, hi;
        int flags;
        float spacing;
        bool ticks;
    } cases[] = {
        {3, 3, vekaxisinteger, 0.07f, false},         {0, 100, vekaxisinteger, 0, false},
        {0, 100, vekaxisinteger, -0.05f, false},      {0, 100, vekaxislog | vekaxisinteger, 0.07f, false},
        {0.5, 100, vekaxislog, 0.07f, true},          {0.5, 100, vekaxislog | vekaxisinteger, 0.07f, true},
        {0, 100, vekaxisinteger, 0.07f, true},
    };
    for (const Case& c : cases) {
        textDevice();
        vekaxis(5, c.lo, c.hi, nullptr, nullptr, kBelow | c.flags, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, c.spacing);
        vekflush();
        const std::string what = std::to_string(c.lo) + ".." + std::to_string(c.hi) + " flags " +
                                 std::to_string(c.flags) + " spacing " + std::to_string(c.spacing);
        if (c.ticks) {
            EXPECT_GT(rec.segments().size(), 2u) << what;
        } else {
            EXPECT_EQ(rec.segments().size(), 1u) << what;  // the line alone
            EXPECT_TRUE(rec.texts.empty()) << what;
        }
    }
}

TEST(Axis, TicksShortenByRankDownToAQuarter) {
    // Each change of rank in rank order shortens the ticks, to 0.75, 0.5 and 0.25 of the full
    // 0.03 (14.4 device units), and no further. 0 to 10 a unit apart: 0 (full), 10, 5, the others.
    // 0 to 20 two apart: 0, then 10 and 20 of one rank, then the others. 0 to 100 five apart: five
    // ranks (0; 100; 50; 10, 20, ...; 5, 15, ...), the last two both at a quarter.
    struct Case {
        int hi, step;
        float spacing;
        std::map<int, double> factors;  // by value; the others
        double others;
    } cases[] = {{10, 1, 0.042f, {{0, 1}, {10, 0.75}, {5, 0.5}}, 0.25},
                 {20, 2, 0.0525f, {{0, 1}, {10, 0.75}, {20, 0.75}}, 0.5},
                 {100, 5, 0.021f, {{0, 1}, {100, 0.75}, {50, 0.5}}, 0.25}};
    for (const Case& c : cases) {
        textDevice();
        vekaxis(5, 0, c.hi, nullptr, nullptr, vekaxisticksright, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, c.spacing);
        vekflush();
        std::map<int, double> lengths;  // by device column
        for (const auto& s : rec.segments())
            if (s[0] == s[2]) lengths[s[0]] = std::abs(s[3] - s[1]);
        ASSERT_EQ(lengths.size(), static_cast<std::size_t>(c.hi / c.step + 1)) << c.hi;
        for (int v = 0; v <= c.hi; v += c.step) {
            // The tick nearest the value's column (the device rounds a unit either way).
            const double column = (0.1 + 0.7 * v / c.hi) * 640;
            auto nearest = lengths.begin();
            for (auto it = lengths.begin(); it != lengths.end(); ++it)
                if (std::fabs(it->first - column) < std::fabs(nearest->first - column)) nearest = it;
            ASSERT_NEAR(nearest->first, column, 1.01) << v;
            const double expected = 0.03 * 480 * (c.factors.count(v) ? c.factors.at(v) : c.others);
            EXPECT_NEAR(nearest->second, expected, 1.01) << c.hi << ": " << v;
        }
    }
}

TEST(Axis, ColourWordsOfEveryPairSize) {
    // The axis line takes the fourth pair (colours / 1000000 mod 100), or the third when it is 0.
    const struct {
        int colours, line;
    } cases[] = {{12000005, 12}, {11999999, 11}, {99050505, 99}, {150050505, 50},
                 {50505, 5},      {100050505, 5},  {100000005, 5}, {999999, 99}};  // a fourth pair of 0 (100 mod 100 too)
    for (const auto& c : cases) {
        textDevice();
        vekaxis(c.colours, 0, 10, nullptr, nullptr, kBelow, 0.1f, 0.2f, 0.8f, 0.2f, 0.03f, 0.07f);
        vekflush();
        ASSERT_FALSE(rec.polylines.empty());
        EXPECT_EQ(rec.polylines.front().colour, c.line) << c.colours;  // the axis line comes first
    }
}

TEST(Axis, TitleTakesTheLargestSizeItsRoomAllowsUpToATenthAboveTheLabels) {
    // Labels of 48 device units, a title of up to 52 (1.1 x, truncated), characters half their
    // size wide: over many axis lengths the title's form fits its length, is never below the
    // labels' size where its form fits at that size, and is as large as the length allows within
    // a unit.
    for (int length = 60; length <= 600; length += 3) {
        textDevice();
        vekaxis(5, 0, 1, "Frequency (Hz)", nullptr, vekaxistitleright, 0.05f, 0.6f, 0.05f + length / 640.0f, 0.6f,
                0.1f, 0.05f);
        vekflush();
        ASSERT_EQ(rec.texts.size(), 1u) << length;
        const RecText& t = rec.texts[0];
        const auto at = t.s.find('@');
        const int n = static_cast<int>(at), d = std::stoi(t.s.substr(at + 1));
        EXPECT_LE(n * d / 2, length) << t.s << " in " << length;
        EXPECT_LE(d, 52) << t.s << " in " << length;
        if (n * 24 <= length) {
            EXPECT_GE(d, 48) << t.s << " in " << length;
        }
        EXPECT_GE(d, std::min(52, 2 * length / n - 1)) << t.s << " in " << length;
    }
}

}  // namespace

namespace {

// The factor a multiplier or a label's SI letter stands for: "*100", "*10**-3", "*0.01", "k",
// "*10kHz" (with the unit "Hz" taken off first).
double factorOf(std::string text, const char* unit) {
    const std::string u = unit ? unit : "";
    if (!u.empty() && text.size() >= u.size() && text.compare(text.size() - u.size(), u.size(), u) == 0)
        text.erase(text.size() - u.size());
    if (text.rfind("*10**", 0) == 0) return std::pow(10.0, std::stoi(text.substr(5)));
    double f = 1;
    std::size_t i = 0;
    if (!text.empty() && text[0] == '*') {
        std::size_t used = 0;
        f = std::stod(text.substr(1), &used);
        i = 1 + used;
    }
    static const std::string letters = "afpnum kMGT";  // 10**-18 .. 10**12, three apart
    if (i < text.size()) f *= std::pow(10.0, 3 * (static_cast<int>(letters.find(text[i])) - 6));
    return f;
}

// The value a label states on its own: its figures times its SI letter.
double labelValue(const std::string& text) {
    std::size_t used = 0;
    const double v = std::stod(text, &used);
    return used < text.size() ? v * factorOf(text.substr(used), nullptr) : v;
}

TEST(Axis, LabelsAreDrawnOnlyWithTheirMultiplierAtTheirSize) {
    // Short and long axes, level and upright, whose labels want a multiplier: the multiplier is
    // written at the labels' size (14 device units) or the labels are left out with it, and
    // every label times the multiplier is a value of the axis.
    const struct {
        double lo, hi;
        const char* unit;
    } ranges[] = {{100, 500, "Hz"},  {0.001, 0.004, nullptr}, {2000, 9000, nullptr},
                  {12000, 18000, "Hz"}, {-0.03, 0.05, nullptr}, {2e-7, 9e-7, "s"}, {1e-20, 5e-20, "V"}};
    int withMultiplier = 0;
    for (const auto& r : ranges)
        for (bool upright : {false, true})
            for (int length = 10; length <= 400; length += 6) {
                textDevice();
                if (upright)
                    vekaxis(20242405, r.lo, r.hi, "Pitch", r.unit,
                            vekaxisticksleft | vekaxislabelsleft | vekaxistitleleft, 0.5f, 0.1f, 0.5f,
                            0.1f + length / 480.0f, 0.03f, 0.05f);
                else
                    vekaxis(20242405, r.lo, r.hi, "Pitch", r.unit, kBelow, 0.1f, 0.5f, 0.1f + length / 640.0f, 0.5f,
                            0.03f, 0.05f);
                vekflush();
                const std::string what = std::to_string(r.lo) + ".." + std::to_string(r.hi) +
                                         (upright ? " upright" : " level") + " in " + std::to_string(length);
                std::vector<std::string> labels;
                std::string multiplier;
                int multiplierSize = 0;
                for (const auto& t : rec.texts) {
                    if (t.colour != 24) continue;
                    const auto at = t.s.find('@');
                    const std::string text = t.s.substr(0, at);
                    const bool isMultiplier =
                        text.find('*') != std::string::npos ||
                        (r.unit && text.size() >= std::strlen(r.unit) &&
                         text.compare(text.size() - std::strlen(r.unit), std::string::npos, r.unit) == 0);
                    if (isMultiplier) {
                        multiplier = text;
                        multiplierSize = std::stoi(t.s.substr(at + 1));
                    } else {
                        labels.push_back(text);
                    }
                }
                if (!multiplier.empty()) {
                    ++withMultiplier;
                    EXPECT_EQ(multiplierSize, 14) << what << ": " << multiplier;
                }
                const double factor = multiplier.empty() ? 1 : factorOf(multiplier, r.unit);
                const double slack = (r.hi - r.lo) * 1e-9;
                for (const std::string& l : labels) {
                    const double v = labelValue(l) * factor;
                    EXPECT_TRUE(v >= r.lo - slack && v <= r.hi + slack)
                        << what << ": label " << l << " with " << (multiplier.empty() ? "no multiplier" : multiplier)
                        << " states " << v;
                }
            }
    EXPECT_GT(withMultiplier, 100);
}

}  // namespace

namespace {

struct TextBoxOnDevice {
    double x0, y0, x1, y1;
    std::string s;
    bool upright, multiplier;
};

TEST(Axis, MultiplierClearOfTheOtherAxissTexts) {
    // Square graphs of 60 to 1000 units whose automatic axes cross inside the box, with ranges
    // that want multipliers: neither axis's multiplier meets a label or the multiplier of the
    // other axis. (Texts are taken whole by the device: a character half its size wide, from the
    // baseline to its size across.)
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> uni(0, 1);
    int multipliers = 0, failures = 0;
    for (int k = 0; k < 1500 && failures < 10; ++k) {
        const int side = 60 + static_cast<int>(uni(gen) * 940);
        rec.withFonttext = true;
        Recorder::use(side, side);
        rec.withFonttext = false;
        auto range = [&](double* v) {
            const double m = std::pow(10.0, std::floor(uni(gen) * 24 - 12));
            v[0] = -m * (0.05 + uni(gen) * 9);
            v[1] = m * (0.05 + uni(gen) * 9);
        };
        double xs[2], ys[2];
        range(xs);
        range(ys);
        vekgraph(xs, ys, 2, vekgraphdouble, vekgraphdouble, vekgraphaxes, 20242405, nullptr, nullptr, nullptr);
        vekflush();
        std::vector<TextBoxOnDevice> boxes;
        for (const auto& t : rec.texts) {
            const auto at = t.s.find('@');
            const std::string text = t.s.substr(0, at);
            const int size = std::stoi(t.s.substr(at + 1));
            const bool upright = t.x1 == t.x && t.y1 != t.y;
            const bool multiplier = text.find('*') != std::string::npos;
            multipliers += multiplier;
            if (upright)
                boxes.push_back({static_cast<double>(t.x - size), static_cast<double>(std::min(t.y, t.y1)),
                                 static_cast<double>(t.x), static_cast<double>(std::max(t.y, t.y1)), text, true, multiplier});
            else
                boxes.push_back({static_cast<double>(std::min(t.x, t.x1)), static_cast<double>(t.y),
                                 static_cast<double>(std::max(t.x, t.x1)), static_cast<double>(t.y + size), text, false,
                                 multiplier});
        }
        for (const auto& m : boxes) {
            if (!m.multiplier) continue;
            for (const auto& o : boxes) {
                if (o.upright == m.upright) continue;  // the same axis
                if (m.x0 < o.x1 && o.x0 < m.x1 && m.y0 < o.y1 && o.y0 < m.y1 && ++failures <= 10)
                    ADD_FAILURE() << side << " x " << side << ", x " << xs[0] << ".." << xs[1] << ", y " << ys[0]
                                  << ".." << ys[1] << ": the multiplier " << m.s << " meets " << o.s;
            }
        }
    }
    EXPECT_GT(multipliers, 300);
}

}  // namespace

namespace {

TEST(Axis, TitleMovesAlongItsAxisClearOfTheTextsOfAxesDrawnBefore) {
    // A level axis from 0.1 to 0.9 (device 64 to 576) with its title below: a text of an axis
    // drawn before that stands in the title's band (device 269 to 333) sends the title to the
    // longer stretch beside it; one beside the band (above the axis) leaves
    // it centred on the axis. The boxes drawn are added to the list.
    const struct {
        veklabelbox other;
        bool moved;
    } cases[] = {
        {{0.42, 0.0, 0.52, 1.0}, true},    // across the whole height
        {{0.40, 0.0, 0.50, 0.49}, true},   // below the axis only, left of centre
        {{0.45, 0.6, 0.55, 1.0}, false},   // above the axis: not in the band
    };
    for (const auto& c : cases) {
        textDevice();
        std::vector<veklabelbox> others{c.other};
        vekaxis(20242405, 0, 10, "Time (s)", nullptr, kBelow, 0.1f, 0.5f, 0.9f, 0.5f, 0.025f, 0.05f, nullptr, &others);
        vekflush();
        const RecText* title = nullptr;
        for (const auto& t : rec.texts)
            if (t.colour == 5) title = &t;
        ASSERT_NE(title, nullptr) << c.other.x0;
        const double x0 = c.other.x0 * 640, x1 = c.other.x1 * 640;
        const bool clear = title->x1 < x0 || title->x > x1;
        EXPECT_EQ(clear, c.moved) << c.other.x0 << ": title from " << title->x << " to " << title->x1;
        if (c.moved) {
            EXPECT_GT(title->x, x1) << "on the longer stretch, right of the box";
        } else {
            EXPECT_LT(title->x, 320);
            EXPECT_GT(title->x1, 320);
        }
        EXPECT_GT(others.size(), 3u);  // the labels and the title joined the list
    }
}

TEST(Axis, UprightTitleMovesUpItsAxisClearOfAnEarlierText) {
    // An upright axis at x 0.5 from y 0.1 to 0.9 (device 48 to 432), labels and title right of
    // it: a text right of the axis at y 0.42 to 0.52 (device 201 to 249) sends the title to the
    // longer stretch above it; one left of the axis leaves it centred (on device 240).
    for (const bool right : {true, false}) {
        textDevice();
        std::vector<veklabelbox> others{{right ? 0.5 : 0.0, 0.42, right ? 1.0 : 0.45, 0.52}};
        vekaxis(20242405, 0, 10, "Time (s)", nullptr, kBelow, 0.5f, 0.1f, 0.5f, 0.9f, 0.025f, 0.05f, nullptr, &others);
        vekflush();
        const RecText* title = nullptr;
        for (const auto& t : rec.texts)
            if (t.colour == 5) title = &t;
        ASSERT_NE(title, nullptr) << right;
        const int low = std::min(title->y, title->y1), high = std::max(title->y, title->y1);
        if (right) {
            EXPECT_GT(low, 249) << low << ".." << high;
        } else {
            EXPECT_LT(low, 240) << low << ".." << high;
            EXPECT_GT(high, 240) << low << ".." << high;
        }
    }
}

TEST(Axis, MultiplierRoomIsHalfTheAxisLessACharacter) {
    // "*10**-3" is 7 characters of 7 device units here (half the size of 14); a label character
    // along a level axis is R = 0.9 x 0.03 x 0.75 (world y to world x on this device) = 12.96
    // units. The multiplier fits in (E - R) / 2 from E = 2 x 49 + 12.96 = 110.96 units on:
    // below that the labels are left out with it.
    for (int length : {100, 109, 110, 111, 113, 130}) {
        textDevice();
        vekaxis(20242405, 0.001, 0.004, nullptr, nullptr, kBelow, 0.1f, 0.5f, 0.1f + length / 640.0f, 0.5f, 0.03f,
                0.05f);
        vekflush();
        const auto t = texts();
        if (length <= 110) {
            EXPECT_TRUE(t.empty()) << length;
        } else {
            ASSERT_GE(t.size(), 3u) << length;
            EXPECT_EQ(t.back(), "*10**-3") << length;
        }
    }
}

}  // namespace
namespace {

TEST(Axis, TitlesKeepClearOfTheirLabelsOnEveryDevice) {
    // Graphs in a pane of a grid (as tarvix's six panels are laid out) on screens and printed
    // pages, with device character heights that set the labels' size (a 1200 dpi page has
    // characters of 142 units): on level and upright axes, with the labels on either side, the
    // ink of a title (its brackets and descenders reach a third of its size below the baseline)
    // and of a multiplier stays at least 0.3 of a label's height clear of every tick label (a
    // unit of rounding aside), and on the device. Labels are plain numbers here, so a label's
    // ink across its axis is its capital height.
    constexpr int kTitle = 20, kLabels = 21, kTicks = 22;
    std::mt19937 gen(28);
    std::uniform_real_distribution<double> uni(0, 1);
    const char* titles[] = {"Mag (dB)", "Frequency (Hz)", "Amp", "Time [s]", "Energy {J}"};
    const char* fonts[] = {"", "triplro", "timesro"};
    const int sides[] = {0, vekgraphlabelsbelow, vekgraphlabelsabove};
    const int edges[] = {vekgraphautoaxis, vekgraphlowedge, vekgraphhighedge};
    int failures = 0, pairs = 0;
    for (int k = 0; k < 1500 && failures < 20; ++k) {
        OlderBuildScope build(k % 2 == 1);
        // Every tenth graph is tarvix's printed page (1200 dpi, "Courier New" of 3 mm).
        const bool page = k % 10 == 0;
        const bool paper = page || uni(gen) < 0.3;
        const int width = page ? 13073 : paper ? 2000 + static_cast<int>(uni(gen) * 12000) : 200 + static_cast<int>(uni(gen) * 1500);
        const int height = page ? 8717 : paper ? 1500 + static_cast<int>(uni(gen) * 8000) : 150 + static_cast<int>(uni(gen) * 1100);
        const int columns = page ? 2 : 1 + static_cast<int>(uni(gen) * 3), rows = page ? 3 : 1 + static_cast<int>(uni(gen) * 3);
        // Character heights from a tenth to four tenths of a pane's hundredth part, as the
        // device font's height or the pane's size sets the labels' size.
        const int pane = std::min(width / columns, height / rows);
        const int charheight = page ? 142 : std::max(2, static_cast<int>(pane * (0.01 + uni(gen) * 0.05)));
        Recorder::use(width, height);
        rec.params.charwidth = charheight / 2;
        rec.params.charheight = charheight;
        vekselect('r', 0);
        const char* face = page ? "triplro" : fonts[static_cast<int>(uni(gen) * 3)];
        vekfont(face);
        vekwindow(static_cast<float>(columns), 1.22f * rows, 0);
        vekorigin(static_cast<float>(static_cast<int>(uni(gen) * columns)), 1.1f * static_cast<int>(uni(gen) * rows));
        double xs[2], ys[2];
        for (double* r : {xs, ys}) {
            const double m = std::pow(10.0, std::floor(uni(gen) * 8 - 3));
            r[0] = m * std::floor(uni(gen) * 30 - 15) / 10;
            r[1] = r[0] + m * (0.2 + uni(gen) * 5);
        }
        const int xflags = (page ? 0 : edges[static_cast<int>(uni(gen) * 3)] | sides[static_cast<int>(uni(gen) * 3)]);
        const int yflags = (page ? 0 : edges[static_cast<int>(uni(gen) * 3)] | sides[static_cast<int>(uni(gen) * 3)]);
        const char* xt = titles[static_cast<int>(uni(gen) * 5)];
        const char* yt = page ? "Mag (dB)" : titles[static_cast<int>(uni(gen) * 5)];
        // One axis at a time (the other hidden), so that each label is known to be beside its
        // own title: across a level axis a label's capital height is its height, across an
        // upright one its width.
        for (const bool upright : {false, true}) {
            rec.clear();
            vekgraph(xs, ys, 2, (upright ? vekgraphnoaxis : xflags) | vekgraphdouble,
                     (upright ? yflags : vekgraphnoaxis) | vekgraphdouble, vekgraphaxes,
                     kTitle * 1000000 + kTicks * 10000 + kLabels * 100 + 7, nullptr, xt, yt);
            vekflush();
            const AxisInk ink = axisInk(kLabels, kTitle);
            const std::string what = std::string(k % 2 ? "older " : "") + (upright ? "upright, " : "level, ") +
                                     std::to_string(width) + " x " + std::to_string(height) + " in " +
                                     std::to_string(columns) + " x " + std::to_string(rows) + " panes, characters " +
                                     std::to_string(charheight) + ", font " + face + ", x " + std::to_string(xs[0]) +
                                     ".." + std::to_string(xs[1]) + " flags " + std::to_string(xflags) + ", y " +
                                     std::to_string(ys[0]) + ".." + std::to_string(ys[1]) + " flags " +
                                     std::to_string(yflags);
            std::vector<DeviceBox> words = ink.titles;
            words.insert(words.end(), ink.multipliers.begin(), ink.multipliers.end());
            for (const DeviceBox& w : words) {
                if (w.x0 < 0 || w.y0 < 0 || w.x1 >= width || w.y1 >= height) {
                    ADD_FAILURE() << what << ": title or multiplier " << boxText(w) << " off the device";
                    ++failures;
                }
                for (const DeviceBox& l : ink.labels) {
                    const int height = upright ? l.x1 - l.x0 : l.y1 - l.y0;
                    const int across = upright ? std::max(l.x0 - w.x1, w.x0 - l.x1) : std::max(l.y0 - w.y1, w.y0 - l.y1);
                    const int along = upright ? std::max(l.y0 - w.y1, w.y0 - l.y1) : std::max(l.x0 - w.x1, w.x0 - l.x1);
                    ++pairs;
                    if (std::max(across, along) < 0.3 * height - 1) {
                        ADD_FAILURE() << what << ": title or multiplier " << boxText(w) << " only " << across
                                      << " across from label " << boxText(l) << " of height " << height;
                        ++failures;
                    }
                }
            }
        }
    }
    EXPECT_GT(pairs, 10000);
}

}  // namespace

namespace {

TEST(Axis, TitleClearanceCountsBracketsDescendersAndSiLetters) {
    // Size 0.05 is 32 device units across an upright axis and 24 across a level one (640 x 480
    // device units per world unit); the built-in face's brackets reach 7/21 of a size below the
    // baseline and 4/21 above the capitals, its "p" 7/21 below. Between the labels' ink and the
    // title's a third of the labels' size stays clear: on an upright axis the layout's place
    // left a quarter (7.5 units of 32), on a level one under labels with a "p" 1.5 units of 24.
    constexpr int kTitle = 20, kLabels = 24, kTicks = 15;
    constexpr int colours = kTicks * 10000 + kLabels * 100 + kTitle;
    Recorder::use(641, 481);
    vekaxis(colours, 0, 4, "Mag (dB)", nullptr, vekaxisticksleft | vekaxislabelsleft | vekaxistitleleft, 0.5f, 0.1f,
            0.5f, 0.9f, 0.05f, 0.07f);
    vekflush();
    auto titleAndLabels = [&] {
        const AxisInk ink = axisInk(kLabels, kTitle);
        EXPECT_EQ(ink.titles.size(), 1u);
        EXPECT_GE(ink.labels.size(), 2u);
        RecBox labels;
        for (const DeviceBox& b : ink.labels)
            for (const RecPolyline& p : {RecPolyline{0, {b.x0, b.y0, b.x1, b.y1}}}) labels.add(p);
        return std::make_pair(ink.titles.empty() ? DeviceBox{} : ink.titles[0], labels);
    };
    auto [title, labels] = titleAndLabels();
    EXPECT_NEAR(labels.x0 - title.x1, 32 / 3.0, 1.5) << boxText(title) << " beside " << boxText(labels);

    // Labels "100f", "1p" and "10p" over the title.
    Recorder::use(641, 481);
    vekaxis(colours, 2e-14, 2e-11, "Capacity (F)", "F", kBelow | vekaxislog, 0.1f, 0.5f, 0.9f, 0.5f, 0.05f, 0.07f);
    vekflush();
    std::tie(title, labels) = titleAndLabels();
    EXPECT_NEAR(labels.y0 - title.y1, 24 / 3.0, 1.5) << boxText(title) << " under " << boxText(labels);
}

TEST(Axis, TitleMovesOutNoFartherThanTheDeviceLets) {
    // An upright axis of size 0.1 (64 device units across) whose title the layout places a few
    // device units inside the left edge: it moves out to the edge and no farther (the 7.5 units
    // its clearance wants would cut its ink there); one that the layout already places past the
    // edge stays where it is; one with room moves the whole way.
    constexpr int kTitle = 20, kLabels = 24, kTicks = 15;
    constexpr int colours = kTicks * 10000 + kLabels * 100 + kTitle;
    const int flags = vekaxisticksleft | vekaxislabelsleft | vekaxistitleleft;
    auto titleInk = [&](double x0) {
        Recorder::use(641, 481);
        vekaxis(colours, 0, 4, "Mag (dB)", nullptr, flags, static_cast<float>(x0), 0.1f, static_cast<float>(x0), 0.9f,
                0.1f, 0.07f);
        vekflush();
        const AxisInk ink = axisInk(kLabels, kTitle);
        EXPECT_EQ(ink.titles.size(), 1u) << x0;
        return ink.titles.empty() ? DeviceBox{} : ink.titles[0];
    };
    // In the layout's place the title's ink reaches 3.2 + 1.1 x 25/21 = 4.51 sizes (288.6
    // units) left of the axis, its brackets 3.2 - 1.1 x 7/21 = 2.83 sizes (181.3 units); its
    // clearance wants it (1/3 - 0.6 + 1.1 x 7/21) x 64 = 7.5 units farther out. (A point less
    // than a unit left of the edge truncates onto it, as every line's end does.)
    for (const double edge : {3.0, 20.0, -3.0}) {
        const double axis = 288.6 + edge;
        const DeviceBox t = titleInk(axis / 640);
        const double moved = (axis - 181.3) - t.x1;
        const double expected = std::clamp(edge, 0.0, 7.5);
        EXPECT_GE(moved, expected - 1.2) << "title edge " << edge << ": " << boxText(t);
        EXPECT_LE(moved, expected + 2.2) << "title edge " << edge << ": " << boxText(t);
    }
}

}  // namespace
