#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <tuple>

#include "recorder.h"
#include "vek/graph.h"
#include "vek/lines.h"

namespace {

using Seg = std::vector<int>;

constexpr int kNoAxes = vekgraphnoaxis;
constexpr int kDataColour = 7;
constexpr int kColours = 23242400 + kDataColour;

// Device position of a data point of the last graph, as the graph maps it.
int DX(double v) {
    return static_cast<int>(v * (vekgraphrec.xscale * vekstate.xscale) + (vekgraphrec.xoffset * vekstate.xscale + vekstate.xoffset));
}
int DY(double v) {
    return static_cast<int>(v * (vekgraphrec.yscale * vekstate.yscale) + (vekgraphrec.yoffset * vekstate.yscale + vekstate.yoffset));
}

// Segments in the data colour, each with its end points in a fixed order.
std::multiset<Seg> dataSegments() {
    std::multiset<Seg> out;
    for (const auto& p : rec.polylines) {
        if (p.colour != kDataColour) continue;
        for (std::size_t i = 0; i + 3 < p.xy.size(); i += 2) {
            Seg s{p.xy[i], p.xy[i + 1], p.xy[i + 2], p.xy[i + 3]};
            if (std::make_pair(s[2], s[3]) < std::make_pair(s[0], s[1])) s = {s[2], s[3], s[0], s[1]};
            out.insert(s);
        }
    }
    return out;
}

std::multiset<Seg> segs(std::initializer_list<Seg> list) {
    std::multiset<Seg> out;
    for (Seg s : list) {
        if (std::make_pair(s[2], s[3]) < std::make_pair(s[0], s[1])) s = {s[2], s[3], s[0], s[1]};
        out.insert(s);
    }
    return out;
}

// The same four points in each element type.
struct Data {
    int type;
    std::vector<unsigned char> x, y;
};

template <class T>
std::vector<unsigned char> bytes(std::initializer_list<T> values) {
    std::vector<unsigned char> out(values.size() * sizeof(T));
    std::size_t i = 0;
    for (T v : values) std::memcpy(out.data() + sizeof(T) * i++, &v, sizeof(T));
    return out;
}

std::vector<Data> allTypes() {
    return {
        {vekgraphfloat, bytes<float>({0, 1, 2, 3}), bytes<float>({-1, 3, 2, 1})},
        {vekgraphdouble, bytes<double>({0, 1, 2, 3}), bytes<double>({-1, 3, 2, 1})},
        {vekgraphshort, bytes<std::int16_t>({0, 1, 2, 3}), bytes<std::int16_t>({-1, 3, 2, 1})},
        {vekgraphint, bytes<std::int32_t>({0, 1, 2, 3}), bytes<std::int32_t>({-1, 3, 2, 1})},
    };
}

TEST(Graph, EachStyleForEachElementTypeOverlaidOnAWiderBox) {
    const float frameX[] = {-1, 4}, frameY[] = {-2, 4};
    for (const Data& d : allTypes()) {
        for (int style = 0; style <= 6; ++style) {
            Recorder::use(641, 481);
            // The frame fixes ranges wider than the data, so that no point lies on the box edge.
            vekgraph(frameX, frameY, 2, kNoAxes, kNoAxes, vekgraphaxes, kColours, nullptr, nullptr, nullptr);
            const int keep = kNoAxes | vekgraphkeep | d.type;
            vekgraph(d.x.data(), d.y.data(), 4, keep, keep, style, kColours, nullptr, nullptr, nullptr);
            vekflush();
            const int X0 = DX(0), X1 = DX(1), X2 = DX(2), X3 = DX(3);
            const int Ym = DY(-1), Y3 = DY(3), Y2 = DY(2), Y1 = DY(1), Z = DY(0);
            std::multiset<Seg> expected;
            switch (style) {
            case vekgraphlines: expected = segs({{X0, Ym, X1, Y3}, {X1, Y3, X2, Y2}, {X2, Y2, X3, Y1}}); break;
            case vekgraphsteps:  // y holds the three bin values -1, 3, 2
                expected = segs({{X0, Ym, X1, Ym}, {X1, Ym, X1, Y3}, {X1, Y3, X2, Y3}, {X2, Y3, X2, Y2}, {X2, Y2, X3, Y2}});
                break;
            case vekgraphstepszero:
                expected = segs({{X0, Z, X0, Ym}, {X0, Ym, X1, Ym}, {X1, Ym, X1, Y3}, {X1, Y3, X2, Y3}, {X2, Y3, X2, Y2},
                                 {X2, Y2, X3, Y2}, {X3, Y2, X3, Z}});
                break;
            case vekgraphbars:
                expected = segs({{X0, Z, X0, Ym}, {X0, Ym, X1, Ym}, {X1, Ym, X1, Y3}, {X1, Y3, X2, Y3}, {X2, Z, X2, Y3},
                                 {X2, Y2, X3, Y2}, {X3, Y2, X3, Z}});
                break;
            case vekgraphstems: expected = segs({{X0, Z, X0, Ym}, {X1, Z, X1, Y3}, {X2, Z, X2, Y2}, {X3, Z, X3, Y1}}); break;
            default: break;  // axes only and markers only draw no data lines
            }
            EXPECT_EQ(dataSegments(), expected) << "type " << d.type << " style " << style;
        }
    }
}

TEST(Graph, KeptRangesDrawInTheSameBox) {
    Recorder::use(641, 481);
    const float xs[] = {10, 1000}, ys[] = {1, 100};
    vekgraph(xs, ys, 2, 0xC4, 0xC0, vekgraphaxes, kColours, nullptr, "f", "a");
    const vekgraphrecord first = vekgraphrec;
    EXPECT_NEAR(first.xmin, std::log(10.0), 1e-6);
    EXPECT_NEAR(first.ymax, std::log(100.0), 1e-6);
    rec.clear();
    const float edges[] = {10, 1000};  // first and last of three bin edges
    const double values[] = {5, 50};
    vekgraph(edges, values, 3, 0x20C4, 0x20C1, vekgraphsteps, kColours, nullptr, nullptr, nullptr);
    EXPECT_EQ(vekgraphrec.xmin, first.xmin);
    EXPECT_EQ(vekgraphrec.ymax, first.ymax);
    EXPECT_EQ(vekgraphrec.left, first.left);
    EXPECT_EQ(vekgraphrec.top, first.top);
    EXPECT_EQ(vekgraphrec.yflags & 0x980, first.yflags & 0x980);
    vekflush();
    // Three edges 10, 100, 1000 on a logarithmic axis, values 5 then 50.
    const int x10 = DX(std::log(10.0)), x100 = DX(std::log(100.0)), x1000 = DX(std::log(1000.0));
    const int y5 = DY(std::log(5.0)), y50 = DY(std::log(50.0));
    EXPECT_EQ(dataSegments(), segs({{x10, y5, x100, y5}, {x100, y5, x100, y50}, {x100, y50, x1000, y50}}));
}

TEST(Graph, KeepWithoutAnEarlierGraphComputesItsOwnRange) {
    Recorder::use(641, 481);
    const float xs[] = {0, 1}, ys[] = {2, 4};
    vekgraph(xs, ys, 2, vekgraphkeep, vekgraphkeep, vekgraphlines, kColours, nullptr, nullptr, nullptr);
    EXPECT_EQ(vekgraphrec.xmax, 1);
    EXPECT_EQ(vekgraphrec.ymin, 2);
}

TEST(Graph, RangesOfConstantSeriesAndModes) {
    struct Case {
        std::vector<float> data;
        int n, flags;
        double min, max, step;
    } cases[] = {
        {{5, 5, 5}, 3, 0, 0, 5, 0},
        {{-2, -2}, 2, 0, -2, 0, 0},
        {{0, 0}, 2, 0, 0, 1, 0},
        {{3, 1, 7, 2}, 4, 0, 1, 7, 0},
        {{2, 3, 2.5f, 3}, 4, vekgraphzero, 0, 3, 0},
        {{1, 4}, 4, vekgraphfirstlast, 1, 4, 1},
        {{1, 4}, 3, vekgraphfirstend, 1, 3, 1},
        {{1, 0.5f}, 5, vekgraphfirststep, 1, 3, 0.5},
        {{2}, 4, vekgraphfirststep1, 2, 5, 1},
        {{1, 2}, 4, vekgraphfirstratio, 1, 8, 2},
        {{1, 100}, 3, vekgraphfirstlast | vekgraphlog, 0, std::log(100.0), std::log(10.0)},
        {{4, 0}, 1, vekgraphfirstlast, 0, 4, 0},
    };
    for (const Case& c : cases) {
        veksetreaders(c.data.data(), c.data.data());
        double mn = 0, mx = 0, st = 0;
        vekrange(vekreadxfloat, c.n, c.flags, &mn, &mx, &st);
        EXPECT_NEAR(mn, c.min, 1e-6) << c.data[0] << " flags " << c.flags;
        EXPECT_NEAR(mx, c.max, 1e-6) << c.data[0] << " flags " << c.flags;
        EXPECT_NEAR(st, c.step, 1e-6) << c.data[0] << " flags " << c.flags;
    }
}

TEST(Graph, AutomaticXAxisCrossesDataZeroWithLabelsClearOfTheYAxis) {
    rec.withFonttext = true;
    Recorder::use(641, 481);
    rec.withFonttext = false;
    const float xs[] = {-5, 10}, ys[] = {-3, 5};
    vekgraph(xs, ys, 2, 0, 0, vekgraphaxes, kColours, nullptr, nullptr, nullptr);
    vekflush();
    const int zeroY = DY(0);
    EXPECT_GT(zeroY, vekgraphrec.bottom * vekstate.yscale);
    bool axisAtZero = false;
    for (const auto& s : rec.segments())
        if (s[1] == s[3] && std::abs(s[1] - zeroY) <= 1 && std::abs(s[2] - s[0]) > 400) axisAtZero = true;
    EXPECT_TRUE(axisAtZero);
    // The y axis crosses x = 0 with its labels to its left (4.46 tick units, 0.5 to its right):
    // the x labels, written horizontally below the x axis, stay out of that area.
    const int yAxisX = DX(0);
    const double unit = 8;  // tick unit in device units on this device
    int xLabels = 0;
    for (const auto& t : rec.texts) {
        if (t.y1 != t.y) continue;  // the y labels are turned a quarter
        ++xLabels;
        EXPECT_LT(t.y, zeroY);
        EXPECT_TRUE(t.x1 <= yAxisX - 4.46 * unit + 1 || t.x >= yAxisX + 0.5 * unit - 1) << t.s << " at " << t.x;
        EXPECT_NE(t.s.substr(0, 2), "0@");
    }
    EXPECT_GE(xLabels, 2);
}

// Draws one graph with titled automatic axes (through data 0 where the data cross it, their
// texts then inside the box) and checks that every sample inside the box lies within one device
// unit of a drawn data stroke: the data are never hidden by the axes' texts.
void checkEverySampleDrawn(int width, int height, const std::vector<double>& xs, const std::vector<double>& ys,
                           int style, int xflags, int yflags, const std::string& what) {
    Recorder::use(width, height);
    const int n = static_cast<int>(xs.size());
    vekgraph(xs.data(), ys.data(), n, xflags | vekgraphdouble, yflags | vekgraphdouble, style, kColours, nullptr,
             "Time (s)", "Level (dB)");
    vekflush();
    // The device units the data strokes pass through.
    std::vector<char> ink(static_cast<std::size_t>(width) * height, 0);
    auto inked = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && ink[y * width + x]; };
    for (const auto& p : rec.polylines) {
        if (p.colour != kDataColour) continue;
        for (std::size_t i = 0; i + 3 < p.xy.size(); i += 2) {
            const int x0 = p.xy[i], y0 = p.xy[i + 1], x1 = p.xy[i + 2], y1 = p.xy[i + 3];
            const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
            for (int k = 0; k <= steps; ++k) {
                const double f = steps ? static_cast<double>(k) / steps : 0;
                const int x = static_cast<int>(std::lround(x0 + f * (x1 - x0)));
                const int y = static_cast<int>(std::lround(y0 + f * (y1 - y0)));
                if (x >= 0 && y >= 0 && x < width && y < height) ink[y * width + x] = 1;
            }
        }
    }
    const int bx0 = std::min(DX(vekgraphrec.xmin), DX(vekgraphrec.xmax));
    const int bx1 = std::max(DX(vekgraphrec.xmin), DX(vekgraphrec.xmax));
    const int by0 = std::min(DY(vekgraphrec.ymin), DY(vekgraphrec.ymax));
    const int by1 = std::max(DY(vekgraphrec.ymin), DY(vekgraphrec.ymax));
    const bool binned = style >= vekgraphsteps && style <= vekgraphbars;
    int missing = 0;
    for (int i = 0; i < (binned ? n - 1 : n); ++i) {
        const int X = DX(xs[i]), Y = DY(ys[i]);
        if (X < bx0 || X > bx1 || Y < by0 || Y > by1) continue;
        bool near = false;
        for (int dx = -1; dx <= 1 && !near; ++dx)
            for (int dy = -1; dy <= 1 && !near; ++dy) near = inked(X + dx, Y + dy);
        if (!near && ++missing <= 3)
            ADD_FAILURE() << what << ": sample " << i << " (" << xs[i] << ", " << ys[i] << ") at device (" << X << ", "
                          << Y << ") is not drawn";
    }
}

TEST(Graph, EverySampleInsideTheBoxIsDrawnOverTheAxesTexts) {
    // A sine whose troughs lie under the x labels 0.3 and 0.7 on the default device.
    std::vector<double> xs(400), ys(400);
    for (int i = 0; i < 400; ++i) {
        xs[i] = i / 399.0;
        ys[i] = (std::sin(2 * M_PI * 2.5 * xs[i]) + 1) / 2 * 1.05 - 0.05;
    }
    checkEverySampleDrawn(641, 481, xs, ys, vekgraphlines, 0, 0, "sine");

    // Seeded random graphs: sines, random walks, spikes and noise, mostly across zero on both
    // axes (the axes and their texts inside the box), in every style that draws lines, on
    // screens, panes and pages.
    const std::pair<int, int> sizes[] = {{641, 481}, {320, 240}, {1281, 481}, {200, 150},
                                         {120, 120}, {900, 160}, {1600, 1100}, {3300, 2400}};
    const int styles[] = {vekgraphlines, vekgraphsteps, vekgraphstepszero, vekgraphbars, vekgraphstems};
    const int sides[] = {0, 0, vekgraphlabelsbelow, vekgraphlabelsabove};
    std::mt19937 gen(28);
    std::uniform_real_distribution<double> uni(0, 1);
    for (int k = 0; k < 160; ++k) {
        const auto [width, height] = sizes[k % 8];
        const int kind = k / 8 % 4;
        const int n = 20 + static_cast<int>(uni(gen) * 600);
        const double x0 = -uni(gen) * 2, x1 = x0 + 0.5 + uni(gen) * 4;
        const double offset = uni(gen) * 2 - 1, scale = std::pow(10.0, uni(gen) * 6 - 3);
        xs.assign(n, 0);
        ys.assign(n, 0);
        double walk = 0;
        const double cycles = 0.5 + uni(gen) * 10, phase = uni(gen) * 6.3;
        for (int i = 0; i < n; ++i) {
            xs[i] = x0 + (x1 - x0) * i / (n - 1);
            double v = 0;
            switch (kind) {
            case 0: v = std::sin(2 * M_PI * cycles * i / n + phase) + offset; break;
            case 1: v = walk += uni(gen) - 0.5 + offset * 0.05; break;
            case 2: v = uni(gen) < 0.05 ? (uni(gen) * 2 - 1) * 5 : offset * 0.2; break;
            default: v = uni(gen) * 2 - 1 + offset; break;
            }
            ys[i] = v * scale;
        }
        const int style = styles[static_cast<int>(uni(gen) * 5)];
        checkEverySampleDrawn(width, height, xs, ys, style, sides[static_cast<int>(uni(gen) * 4)],
                              sides[static_cast<int>(uni(gen) * 4)],
                              "graph " + std::to_string(k) + " (" + std::to_string(width) + " x " +
                                  std::to_string(height) + ", kind " + std::to_string(kind) + ", style " +
                                  std::to_string(style) + ")");
    }
}

TEST(Graph, EqualUnitsWidenTheShorterRange) {
    Recorder::use(501, 501);
    const float xs[] = {0, 10}, ys[] = {0, 1};
    vekgraph(xs, ys, 2, vekgraphlowedge, vekgraphlowedge, vekgraphaxes | vekgraphequal, kColours, nullptr, nullptr,
             nullptr);
    EXPECT_NEAR(vekgraphrec.ymin, -4.5, 1e-6);
    EXPECT_NEAR(vekgraphrec.ymax, 5.5, 1e-6);
    EXPECT_NEAR(vekgraphrec.xmax, 10, 1e-9);
}

TEST(Graph, EqualUnitsPlaceAutomaticAxesThroughDataZero) {
    rec.withFonttext = true;
    Recorder::use(641, 481);
    rec.withFonttext = false;
    struct Case {
        float x0, x1, y0, y1;
    } cases[] = {{-2, 8, -1, 3}, {-1, 3, -2, 8}, {-5, 5, -0.5f, 0.5f}};
    for (const Case& c : cases) {
        rec.clear();
        const float xs[] = {c.x0, c.x1}, ys[] = {c.y0, c.y1};
        vekgraph(xs, ys, 2, 0, 0, vekgraphaxes | vekgraphequal, kColours, nullptr, nullptr, nullptr);
        vekflush();
        // One data unit is as long on the device across as upright.
        const double perX = vekgraphrec.xscale * vekstate.xscale, perY = vekgraphrec.yscale * vekstate.yscale;
        EXPECT_NEAR(perX / perY, 1, 0.01) << c.x0 << " " << c.y0;
        bool xAxisAtZero = false, yAxisAtZero = false;
        for (const auto& s : rec.segments()) {
            if (s[1] == s[3] && std::abs(s[2] - s[0]) > 200 && std::abs(s[1] - DY(0)) <= 1) xAxisAtZero = true;
            if (s[0] == s[2] && std::abs(s[3] - s[1]) > 200 && std::abs(s[0] - DX(0)) <= 1) yAxisAtZero = true;
        }
        EXPECT_TRUE(xAxisAtZero) << c.x0 << " " << c.y0;
        EXPECT_TRUE(yAxisAtZero) << c.x0 << " " << c.y0;
    }
}

TEST(Graph, PointsThatCannotBePlottedAreGapsOutsideTheRange) {
    const float nan = NAN, inf = INFINITY;
    struct Case {
        std::vector<float> y;
        int yflags;
        double ymin, ymax;                        // plotted units: logarithms on a logarithmic axis
        std::vector<std::pair<int, int>> joined;  // the points joined by a line
    } cases[] = {
        {{1, 2, nan, 3, 1.5f}, 0, 1, 3, {{0, 1}, {3, 4}}},
        {{1, inf, 2, 3, 1.5f}, 0, 1, 3, {{2, 3}, {3, 4}}},
        {{-inf, 4, 2, 3, nan}, 0, 2, 4, {{1, 2}, {2, 3}}},
        {{nan, 4, nan, 3, nan}, 0, 3, 4, {}},
        {{1, 10, 0, 100, 10}, vekgraphlog, 0, std::log(100.0), {{0, 1}, {3, 4}}},
        {{-1, 10, 1000, 0, 100}, vekgraphlog, std::log(10.0), std::log(1000.0), {{1, 2}}},
        {{0, -1, nan, -inf, 0}, vekgraphlog, 0, 1, {}},  // nothing to show: the empty range
    };
    for (const Case& c : cases) {
        Recorder::use(641, 481);
        const float first[] = {0, 1};
        const int n = static_cast<int>(c.y.size());
        vekgraph(first, c.y.data(), n, kNoAxes | vekgraphfirststep1, kNoAxes | c.yflags, vekgraphlines, kColours,
                 nullptr, nullptr, nullptr);
        vekflush();
        EXPECT_NEAR(vekgraphrec.ymin, c.ymin, 1e-6) << c.y[0] << " " << c.y[1];
        EXPECT_NEAR(vekgraphrec.ymax, c.ymax, 1e-6) << c.y[0] << " " << c.y[1];
        std::multiset<Seg> expected;
        for (auto [a, b] : c.joined) {
            auto plotted = [&](int i) { return c.yflags ? std::log(double(c.y[i])) : double(c.y[i]); };
            expected.merge(segs({{DX(a), DY(plotted(a)), DX(b), DY(plotted(b))}}));
        }
        EXPECT_EQ(dataSegments(), expected) << c.y[0] << " " << c.y[1];
    }
}

TEST(Graph, WorldPointBackToDataValues) {
    Recorder::use(641, 481);
    const float xs[] = {2, 8}, ys[] = {10, 1000};
    vekgraph(xs, ys, 2, 0x04, 0x84, vekgraphaxes, kColours, nullptr, nullptr, nullptr);
    double x = -1, y = -1;
    EXPECT_EQ(vekgraphvalue(vekgraphrec.left, vekgraphrec.bottom, &x, &y), 1);
    EXPECT_NEAR(x, 2, 1e-9);
    EXPECT_NEAR(y, 10, 1e-6);
    EXPECT_EQ(vekgraphvalue(vekgraphrec.right, vekgraphrec.top, &x, &y), 1);
    EXPECT_NEAR(x, 8, 1e-9);
    EXPECT_NEAR(y, 1000, 1e-6);
    EXPECT_EQ(vekgraphvalue(vekgraphrec.right + 0.01, vekgraphrec.top, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(Graph, SpansTooNarrowForOneScaleFactorAreDrawnAcrossTheBox) {
    // A span of 1e-309 (a denormal) or 1e-310 between two values near 1e-300: the box width over
    // the span overflows a double. Each trace runs from corner to corner of the box and the box
    // maps back to the ranges' ends. Narrow x, narrow y, both, a first-and-last x, and ordinary
    // spans beside a narrow one.
    const struct {
        double x0, x1, y0, y1;
        int xmode;
    } cases[] = {
        {0, 1e-309, 0, 1, vekgraphlist},
        {1e-300, 1.0000000001e-300, 0, 1, vekgraphlist},
        {0, 1, 0, 1e-309, vekgraphlist},
        {-1e-300, -0.9999999999e-300, 2e-310, 3e-310, vekgraphlist},
        {0, 1e-309, -1e-320, 1e-320, vekgraphfirstlast},
        {-1e-280, 1e-280, 5, 7, vekgraphlist},
    };
    for (const auto& c : cases) {
        Recorder::use(641, 481);
        const double xs[] = {c.x0, c.x1}, ys[] = {c.y0, c.y1};
        vekgraph(xs, ys, 2, kNoAxes | vekgraphdouble | c.xmode, kNoAxes | vekgraphdouble, vekgraphlines, kColours,
                 nullptr, nullptr, nullptr);
        vekflush();
        const std::string what = std::to_string(c.x0) + ".." + std::to_string(c.x1);
        const auto& g = vekgraphrec;
        const int l = static_cast<int>(g.left * vekstate.xscale + vekstate.xoffset);
        const int r = static_cast<int>(g.right * vekstate.xscale + vekstate.xoffset);
        const int b = static_cast<int>(g.bottom * vekstate.yscale + vekstate.yoffset);
        const int t = static_cast<int>(g.top * vekstate.yscale + vekstate.yoffset);
        const auto all = dataSegments();
        ASSERT_EQ(all.size(), 1u) << what;
        const Seg& s = *all.begin();
        EXPECT_LE(std::abs(s[0] - l) + std::abs(s[1] - b) + std::abs(s[2] - r) + std::abs(s[3] - t), 4) << what;
        double x = 0, y = 0;
        EXPECT_EQ(vekgraphvalue(g.left, g.bottom, &x, &y), 1) << what;
        EXPECT_NEAR(x, c.x0, std::abs(c.x1 - c.x0) * 1e-5) << what;
        EXPECT_NEAR(y, c.y0, std::abs(c.y1 - c.y0) * 1e-5) << what;
        EXPECT_EQ(vekgraphvalue(g.right, g.top, &x, &y), 1) << what;
        EXPECT_NEAR(x, c.x1, std::abs(c.x1 - c.x0) * 1e-5) << what;
        EXPECT_NEAR(y, c.y1, std::abs(c.y1 - c.y0) * 1e-5) << what;
    }
}

TEST(Graph, DenseTraceBecomesAboutOneStrokePerColumn) {
    Recorder::use(641, 481);
    std::vector<float> y(1000);
    for (int i = 0; i < 1000; ++i) y[i] = static_cast<float>(std::sin(i * 0.05));
    // The box spans about 100 device columns on a narrow world window.
    vekwindow(6.4f, 1, 0);
    const float first[] = {0, 1};
    vekgraph(first, y.data(), 1000, kNoAxes | vekgraphfirststep1, kNoAxes, vekgraphlines, kColours, nullptr,
             nullptr, nullptr);
    vekflush();
    const auto all = dataSegments();
    int vertical = 0;
    for (const auto& s : all) vertical += s[0] == s[2] ? 1 : 0;
    EXPECT_GE(vertical, 80);
    EXPECT_LE(vertical, 110);
    EXPECT_LE(all.size(), 250u);
}

TEST(Graph, PointsAtTheRangeEndsAreNotCutOff) {
    // On many box sizes the tallest bar keeps its top and the last edge its line.
    for (int height = 200; height < 260; ++height) {
        Recorder::use(641, height);
        const float edges[] = {0, 1}, values[] = {1, 5, 2};
        vekgraph(edges, values, 4, kNoAxes | vekgraphfirststep, kNoAxes, vekgraphsteps, kColours, nullptr,
                 nullptr, nullptr);
        vekflush();
        const auto all = dataSegments();
        EXPECT_EQ(all.count(Seg{DX(1), DY(5), DX(2), DY(5)}), 1u) << height;
        EXPECT_EQ(all.count(Seg{DX(2), DY(2), DX(3), DY(2)}), 1u) << height;
    }
}

TEST(Graph, TooFewPointsDrawTheAxesOnly) {
    Recorder::use(641, 481);
    const float one[] = {1};
    vekgraph(one, one, 1, kNoAxes, kNoAxes, vekgraphbars, kColours, nullptr, nullptr, nullptr);
    vekgraph(one, one, 0, kNoAxes, kNoAxes, vekgraphlines, kColours, nullptr, nullptr, nullptr);
    vekflush();
    EXPECT_TRUE(dataSegments().empty());
}

}  // namespace

namespace {

TEST(Graph, DoubleRangesBeyondFloatGetTicksAndLabels) {
    // Each labelled value, the label times its multiplier, must be a value of the range, and the
    // axis must carry ticks and at least two labels.
    struct Case {
        double lo, hi;
    } cases[] = {
        {2e-300, 9e-300}, {-7e45, 3e45}, {1e-200, 4e-200}, {-3e100, -1e100},
        {5e38, 9e38},     {1e-45, 8e-45}, {-2e307, 1e307}, {-0.25, 0.75},
    };
    constexpr int kTicks = 22, kLabels = 21;
    for (const Case& c : cases) {
        rec.withFonttext = true;
        Recorder::use(641, 481);
        rec.withFonttext = false;
        const float xs[] = {0, 1};
        const double ys[] = {c.lo, c.hi};
        vekgraph(xs, ys, 2, kNoAxes, vekgraphdouble | vekgraphlowedge, vekgraphaxes, 20000000 + kTicks * 10000 + kLabels * 100 + kDataColour,
                 nullptr, nullptr, nullptr);
        vekflush();
        int exponent = 0;
        std::vector<double> labels;
        for (const auto& t : rec.texts) {
            const std::string s = t.s.substr(0, t.s.find('@'));
            if (s.rfind("*10**", 0) == 0) {
                exponent = std::stoi(s.substr(5));
            } else if (s.rfind('*', 0) == 0) {
                exponent = static_cast<int>(std::lround(std::log10(std::stod(s.substr(1)))));
            } else {
                labels.push_back(std::stod(s));
            }
        }
        ASSERT_GE(labels.size(), 2u) << c.lo << ".." << c.hi;
        const double slack = (c.hi - c.lo) * 1e-9;
        for (double v : labels) {
            const double value = v * std::pow(10.0, exponent);
            EXPECT_GE(value, c.lo - slack) << c.lo << ".." << c.hi << ": " << v << " *10**" << exponent;
            EXPECT_LE(value, c.hi + slack) << c.lo << ".." << c.hi << ": " << v << " *10**" << exponent;
        }
        int ticks = 0;
        for (const auto& p : rec.polylines)
            for (std::size_t i = 0; p.colour == kTicks && i + 3 < p.xy.size(); i += 2)
                ticks += p.xy[i + 1] == p.xy[i + 3] && std::abs(p.xy[i] - p.xy[i + 2]) < 20 ? 1 : 0;
        EXPECT_GE(ticks, static_cast<int>(labels.size())) << c.lo << ".." << c.hi;
    }
}

}  // namespace

namespace {

// The unit steps covered by axis-aligned segments: ('h', x, y) for x..x+1 at y, ('v', x, y) for
// y..y+1 at x. Equal covers draw the same picture however the segments are split or merged.
std::set<std::tuple<char, int, int>> cover(const std::multiset<Seg>& segments) {
    std::set<std::tuple<char, int, int>> out;
    for (const Seg& s : segments) {
        if (s[1] == s[3]) {
            for (int x = std::min(s[0], s[2]); x < std::max(s[0], s[2]); ++x) out.insert({'h', x, s[1]});
        } else if (s[0] == s[2]) {
            for (int y = std::min(s[1], s[3]); y < std::max(s[1], s[3]); ++y) out.insert({'v', s[0], y});
        } else {
            out.insert({'d', s[0], s[1]});  // binned styles draw no slanted lines
        }
    }
    return out;
}

// Steps (3), steps to zero (4) and bars (5) as the rules describe them, from the device edges X,
// the device values Y (0 for a bin that cannot be plotted, as `plotted` says) and the zero line:
// every plotted bin has its top; neighbouring plotted bins are joined at their common edge
// (bars from the lowest to the highest of both values and zero); steps to zero and bars go down
// to zero at the outer edge of each run of plotted bins.
std::multiset<Seg> binnedReference(int style, const std::vector<int>& X, const std::vector<int>& Y,
                                   const std::vector<bool>& plotted, int zero) {
    std::multiset<Seg> out;
    const int bins = static_cast<int>(Y.size());
    for (int j = 0; j < bins; ++j) {
        if (!plotted[j]) continue;
        out.insert({X[j], Y[j], X[j + 1], Y[j]});
        const bool before = j > 0 && plotted[j - 1], after = j + 1 < bins && plotted[j + 1];
        if (style != vekgraphsteps && !before) out.insert({X[j], zero, X[j], Y[j]});
        if (after) {
            if (style == vekgraphbars) {
                out.insert({X[j + 1], std::min({Y[j], Y[j + 1], zero}), X[j + 1], std::max({Y[j], Y[j + 1], zero})});
            } else {
                out.insert({X[j + 1], Y[j], X[j + 1], Y[j + 1]});
            }
        } else if (style != vekgraphsteps) {
            out.insert({X[j + 1], Y[j], X[j + 1], zero});
        }
    }
    return out;
}

struct BinCase {
    std::vector<float> edges;
    std::vector<double> values;
    bool log;
};

void checkBins(const BinCase& c, int style, const std::string& what) {
    Recorder::use(641, 481);
    const int n = static_cast<int>(c.edges.size());
    const int yflags = kNoAxes | vekgraphdouble | vekgraphzero | (c.log ? vekgraphlog : 0);
    vekgraph(c.edges.data(), c.values.data(), n, kNoAxes, yflags, style, kColours, nullptr, nullptr, nullptr);
    vekflush();
    std::vector<int> X, Y;
    std::vector<bool> plotted;
    for (float e : c.edges) X.push_back(DX(e));
    for (double v : c.values) {
        const double p = c.log ? std::log(v) : v;
        plotted.push_back(std::isfinite(p));
        Y.push_back(std::isfinite(p) ? DY(p) : 0);
    }
    const auto got = cover(dataSegments()), want = cover(binnedReference(style, X, Y, plotted, DY(0)));
    EXPECT_EQ(got, want) << what << " style " << style;
}

TEST(Graph, BinThatCannotBePlottedLeavesOutItselfOnly) {
    const double nan = NAN;
    const BinCase example{{10, 20, 30, 40, 50, 60}, {2.5, -1.5, nan, 0.75, 3.25}, false};
    for (int style : {vekgraphsteps, vekgraphstepszero, vekgraphbars}) {
        checkBins(example, style, "example");
        // The top over 20..30 at -1.5 is drawn.
        EXPECT_EQ(dataSegments().count(Seg{DX(20), DY(-1.5), DX(30), DY(-1.5)}), 1u) << style;
    }
    const BinCase emptyLogBins{{1, 2, 3, 4, 5}, {10, 0, 100, 0.5}, true};  // an empty bin of a log-count histogram
    for (int style : {vekgraphsteps, vekgraphstepszero, vekgraphbars}) checkBins(emptyLogBins, style, "log");
}

TEST(Graph, BinsWithGapsAcrossRandomHistograms) {
    std::mt19937 gen(21);
    std::uniform_real_distribution<double> uni(0, 1);
    for (int k = 0; k < 300; ++k) {
        BinCase c;
        c.log = k % 2 == 1;
        const int bins = 2 + static_cast<int>(uni(gen) * 12);
        float edge = static_cast<float>(uni(gen) * 100 - 50);
        c.edges.push_back(edge);
        for (int j = 0; j < bins; ++j) {
            edge += static_cast<float>(0.5 + uni(gen) * 10);
            c.edges.push_back(edge);
            const double r = uni(gen);
            // A quarter of the bins cannot be plotted: not a number, or not positive on a log axis.
            if (r < 0.25) c.values.push_back(c.log ? (r < 0.12 ? 0.0 : -uni(gen)) : NAN);
            else c.values.push_back(c.log ? std::exp(uni(gen) * 8 - 2) : uni(gen) * 10 - 4);
        }
        checkBins(c, vekgraphsteps + k % 3, "case " + std::to_string(k));
    }
}

}  // namespace

namespace {

struct EqualCase {
    int width, height;
    double x0, x1, y0, y1;
    int xflags, yflags;
};

// The longest horizontal (or vertical) segment of a colour: its row (column) and length.
std::pair<int, int> longest(int colour, bool horizontal) {
    std::pair<int, int> best{0, -1};
    for (const auto& p : rec.polylines)
        for (std::size_t i = 0; p.colour == colour && i + 3 < p.xy.size(); i += 2) {
            const int a = horizontal ? p.xy[i + 1] : p.xy[i], b = horizontal ? p.xy[i + 3] : p.xy[i + 2];
            const int length = std::abs(horizontal ? p.xy[i + 2] - p.xy[i] : p.xy[i + 3] - p.xy[i + 1]);
            if (a == b && length > best.second) best = {a, length};
        }
    return best;
}

// Draws the equal-units graph, then over it (same ranges, no axes) a line along the whole x
// range at data y 0 and one along the whole y range at data x 0, and measures them.
void checkEqualUnits(const EqualCase& c, const std::string& what) {
    constexpr int kAxis = 22;
    Recorder::use(c.width, c.height);
    const double xs[] = {c.x0, c.x1}, ys[] = {c.y0, c.y1};
    const int colours = 20000000 + kAxis * 10000 + 2100 + kDataColour;
    vekgraph(xs, ys, 2, c.xflags | vekgraphdouble, c.yflags | vekgraphdouble, vekgraphaxes | vekgraphequal, colours,
             nullptr, nullptr, nullptr);
    vekflush();
    const auto xAxis = longest(kAxis, true), yAxis = longest(kAxis, false);
    const double xmin = vekgraphrec.xmin, xmax = vekgraphrec.xmax, ymin = vekgraphrec.ymin, ymax = vekgraphrec.ymax;
    ASSERT_TRUE(xmin <= c.x0 && c.x1 <= xmax && ymin <= c.y0 && c.y1 <= ymax) << what;  // the data stay inside
    // One range is kept, the other widened about the data's centre.
    const bool xKept = xmin == c.x0 && xmax == c.x1, yKept = ymin == c.y0 && ymax == c.y1;
    EXPECT_TRUE(xKept || yKept) << what;
    const double xMid = xKept ? 0 : (xmin + xmax) / 2 - (c.x0 + c.x1) / 2;
    const double yMid = yKept ? 0 : (ymin + ymax) / 2 - (c.y0 + c.y1) / 2;
    EXPECT_NEAR(xMid, 0, (xmax - xmin) * 1e-9) << what;
    EXPECT_NEAR(yMid, 0, (ymax - ymin) * 1e-9) << what;
    rec.clear();
    const int over = vekgraphkeephidden | vekgraphdouble;
    const double alongX[] = {xmin, xmax}, zeros[] = {0, 0}, alongY[] = {ymin, ymax};
    vekgraph(alongX, zeros, 2, over, over, vekgraphlines, colours, nullptr, nullptr, nullptr);
    vekgraph(zeros, alongY, 2, over, over, vekgraphlines, colours, nullptr, nullptr, nullptr);
    vekflush();
    const auto zeroRow = longest(kDataColour, true), zeroColumn = longest(kDataColour, false);
    ASSERT_GT(zeroRow.second, 300) << what;
    ASSERT_GT(zeroColumn.second, 300) << what;
    const double perX = zeroRow.second / (xmax - xmin), perY = zeroColumn.second / (ymax - ymin);
    EXPECT_NEAR(perX / perY, 1, 0.005) << what;
    if (c.xflags == vekgraphautoaxis) {
        EXPECT_NEAR(xAxis.first, zeroRow.first, 1) << what;
    }
    if (c.yflags == vekgraphautoaxis) {
        EXPECT_NEAR(yAxis.first, zeroColumn.first, 1) << what;
    }
}

TEST(Graph, EqualUnitsStayEqualWithAxesThroughDataZero) {
    const EqualCase rows[] = {
        {1201, 801, -23.29, 500.6, -0.0277, 191.2, 0, 0},
        {801, 1201, -0.0105, 66.35, -0.0974, 182.4, 0, 0},
        {641, 481, -2, 8, -1, 3, 0, 0},
        {641, 481, -5, 5, -0.5, 0.5, 0, 0},
    };
    for (const EqualCase& c : rows) checkEqualUnits(c, std::to_string(c.x0) + " " + std::to_string(c.y0));

    // Wide, tall, narrow and short devices; mixed-sign ranges of any size and balance.
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> uni(0, 1);
    auto between = [&](int a, int b) { return a + static_cast<int>(uni(gen) * (b - a)); };
    const int placements[] = {vekgraphautoaxis, vekgraphautoaxis, vekgraphautoaxis, vekgraphlowedge, vekgraphhighedge};
    for (int k = 0; k < 300; ++k) {
        EqualCase c{};
        switch (k % 4) {
        case 0: c.width = between(801, 1601); c.height = between(401, 801); break;
        case 1: c.width = between(401, 801); c.height = between(801, 1601); break;
        case 2: c.width = between(401, 481); c.height = between(1201, 1601); break;
        default: c.width = between(1201, 1601); c.height = between(401, 481); break;
        }
        const double mx = std::pow(10.0, uni(gen) * 8 - 4), my = std::pow(10.0, uni(gen) * 8 - 4);
        c.x0 = -mx * std::pow(10.0, uni(gen) * 3.5 - 3);
        c.x1 = mx * std::pow(10.0, uni(gen) * 3.5 - 3);
        c.y0 = -my * std::pow(10.0, uni(gen) * 3.5 - 3);
        c.y1 = my * std::pow(10.0, uni(gen) * 3.5 - 3);
        c.xflags = placements[between(0, 5)];
        c.yflags = placements[between(0, 5)];
        checkEqualUnits(c, "case " + std::to_string(k) + ": " + std::to_string(c.width) + " x " +
                               std::to_string(c.height) + ", x " + std::to_string(c.x0) + ".." +
                               std::to_string(c.x1) + ", y " + std::to_string(c.y0) + ".." + std::to_string(c.y1));
    }
}

}  // namespace
