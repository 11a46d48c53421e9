// The texts of one graph (tick labels, multipliers and titles of both axes) never share ink, on
// devices of 150 units and more, over seeded random graphs and the rows where they once did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <map>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "recorder.h"
#include "vek/graph.h"
#include "vek/lines.h"

namespace {

constexpr int kData = 7, kLabels = 21, kTicks = 22, kTitles = 20;
constexpr int kColours = kTitles * 1000000 + kTicks * 10000 + kLabels * 100 + kData;

// One text as drawn: the device units its strokes light (x and y in one number, repeats allowed).
struct Ink {
    int colour;
    std::vector<long long> pixels;
};

void light(std::vector<long long>& pixels, int x0, int y0, int x1, int y1) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i) {
        // The nearest unit to each step along the segment, as a one-unit pen lights it.
        const double t = n ? static_cast<double>(i) / n : 0;
        const long long x = std::lround(x0 + (x1 - x0) * t), y = std::lround(y0 + (y1 - y0) * t);
        pixels.push_back(x * (1LL << 32) + y);
    }
}

// The texts of the last drawing: each is a run of polylines in a text colour (labels and
// multipliers, titles) between polylines of other colours; every text ends with a flush and
// every label follows its own tick, so two texts never share a run.
std::vector<Ink> texts() {
    std::vector<Ink> out;
    int before = -1;
    for (const auto& p : rec.polylines) {
        const bool text = p.colour == kLabels || p.colour == kTitles;
        if (text && p.colour != before) out.push_back({p.colour, {}});
        before = p.colour;
        if (!text) continue;
        for (std::size_t i = 0; i + 3 < p.xy.size(); i += 2) light(out.back().pixels, p.xy[i], p.xy[i + 1], p.xy[i + 2], p.xy[i + 3]);
        if (p.xy.size() == 2) light(out.back().pixels, p.xy[0], p.xy[1], p.xy[0], p.xy[1]);
    }
    return out;
}

struct TextGraph {
    int width, height, charheight;
    std::vector<double> x, y;
    int xflags, yflags, style;
    const char *xtitle, *ytitle;
};

std::string describe(const TextGraph& g) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%d x %d (char %d), x %g..%g flags 0x%x \"%s\", y %g..%g flags 0x%x \"%s\", style %d",
                  g.width, g.height, g.charheight, *std::min_element(g.x.begin(), g.x.end()),
                  *std::max_element(g.x.begin(), g.x.end()), g.xflags, g.xtitle ? g.xtitle : "",
                  *std::min_element(g.y.begin(), g.y.end()), *std::max_element(g.y.begin(), g.y.end()), g.yflags,
                  g.ytitle ? g.ytitle : "", g.style);
    return buf;
}

// Draws the graph; returns the number of pairs of its texts that share a device unit.
int clashes(const TextGraph& g, std::string* first = nullptr, std::vector<Ink>* drawn = nullptr) {
    rec.charheight = g.charheight;
    Recorder::use(g.width, g.height);
    rec.charheight = 12;
    vekgraph(g.x.data(), g.y.data(), static_cast<int>(g.x.size()), g.xflags | vekgraphdouble,
             g.yflags | vekgraphdouble, g.style, kColours, nullptr, g.xtitle, g.ytitle);
    vekflush();
    const std::vector<Ink> ink = texts();
    if (drawn) *drawn = ink;
    // Each device unit with the first text that lights it; a later text lighting it shares it.
    std::unordered_map<long long, std::size_t> owner;
    std::map<std::pair<std::size_t, std::size_t>, int> shared;
    for (std::size_t j = 0; j < ink.size(); ++j)
        for (const long long px : ink[j].pixels) {
            const auto [at, fresh] = owner.emplace(px, j);
            if (!fresh && at->second != j) ++shared[{at->second, j}];
        }
    if (!shared.empty() && first) {
        const auto& [pair, units] = *shared.begin();
        *first = describe(g) + ": text " + std::to_string(pair.first) + " (colour " +
                 std::to_string(ink[pair.first].colour) + ") and text " + std::to_string(pair.second) + " (colour " +
                 std::to_string(ink[pair.second].colour) + ") share " + std::to_string(units) + " units";
    }
    return static_cast<int>(shared.size());
}

std::vector<double> linspace(double a, double b, int n) {
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = a + (b - a) * i / (n - 1);
    return v;
}

TEST(GraphTexts, TheRowsWhereTextsMetAreClear) {
    const TextGraph rows[] = {
        // Both automatic axes through the box: the two titles crossed by the crossing.
        {640, 480, 12, linspace(-1, 1, 200), linspace(-1, 1, 200), 0, 0, vekgraphlines, "Real part", "Imaginary part"},
        {1024, 768, 12, linspace(-1, 1, 200), linspace(-1, 1, 200), 0, 0, vekgraphlines, "Real part", "Imaginary part"},
        // A wide, low device: the y axis's multiplier and top label over the x axis's title.
        {1200, 250, 16, linspace(-1, 1, 10), linspace(-2.4e-3, -2.39e-3, 10), vekgraphlabelsbelow, 0, vekgraphlines,
         "Frequency (Hz)", "Level"},
    };
    for (const TextGraph& g : rows) {
        std::string what;
        std::vector<Ink> ink;
        EXPECT_EQ(clashes(g, &what, &ink), 0) << what;
        // The titles give way along their axes, not the labels: both titles are written, and
        // the y axis (drawn second) keeps its labels, the texts between the two titles here.
        std::vector<std::size_t> titles;
        for (std::size_t i = 0; i < ink.size(); ++i)
            if (ink[i].colour == kTitles) titles.push_back(i);
        ASSERT_EQ(titles.size(), 2u) << describe(g);
        EXPECT_GE(titles[1] - titles[0] - 1, 3u) << describe(g);
    }
}

TEST(GraphTexts, TextsOfRandomGraphsNeverShareInk) {
    // Devices of 150 to 2000 units in any aspect, device fonts of 8 to 20 units, ranges across
    // zero or not, at every scale, each axis automatic, at an edge or without one, labels on
    // either side, units, logarithms and grids, titles short, long and bracketed.
    std::mt19937 gen(38);
    std::uniform_real_distribution<double> uni(0, 1);
    auto any = [&](int n) { return static_cast<int>(uni(gen) * n); };
    const char* titles[] = {nullptr, "x", "Time (s)", "Real part", "Imaginary part", "Frequency (Hz)",
                            "Sound pressure level (dB SPL)", "Level", "Amplitude V", "Fx Hz",
                            "A rather long title for a small axis (units)"};
    const int placements[] = {vekgraphautoaxis, vekgraphautoaxis, vekgraphautoaxis, vekgraphlowedge, vekgraphhighedge};
    const int sides[] = {0, 0, vekgraphlabelsbelow, vekgraphlabelsabove};
    auto range = [&](bool log) {
        if (log) {
            const double lo = std::pow(10.0, uni(gen) * 12 - 6);
            return std::make_pair(lo, lo * std::pow(10.0, 0.2 + uni(gen) * 5));
        }
        const double m = std::pow(10.0, std::floor(uni(gen) * 16 - 8));
        double a = m * (uni(gen) * 2 - 1), b = m * (uni(gen) * 2 - 1);
        if (uni(gen) < 0.3) a = -b;  // about zero, as a pole-zero diagram
        if (uni(gen) < 0.15) b = a + std::abs(a) * 1e-3 + m * 1e-9;  // narrow, far from zero
        if (a > b) std::swap(a, b);
        if (b - a < m * 1e-6) b = a + m * 1e-6;
        return std::make_pair(a, b);
    };
    auto flags = [&](bool log) {
        int f = placements[any(5)] | sides[any(4)];
        if (log) f |= vekgraphlog;
        if (uni(gen) < 0.2) f |= vekgraphunit;
        if (uni(gen) < 0.1) f |= vekgraphgrid;
        return f;
    };
    int failed = 0, graphs = 0;
    for (int k = 0; k < 3000 && failed < 10; ++k) {
        TextGraph g{};
        g.width = 150 + any(1851);
        g.height = 150 + std::min(any(1851), any(1851));
        if (uni(gen) < 0.3) g.height = std::clamp(g.width * (1 + any(5)) / 8, 150, 2000);  // wide, low panes
        g.charheight = 8 + any(13);
        const bool xlog = uni(gen) < 0.15, ylog = uni(gen) < 0.15;
        const auto [x0, x1] = range(xlog);
        const auto [y0, y1] = range(ylog);
        g.x = {x0, x1};
        g.y = {y0, y1};
        g.xflags = flags(xlog);
        g.yflags = flags(ylog);
        g.style = vekgraphaxes | (uni(gen) < 0.15 ? vekgraphequal : 0);
        g.xtitle = titles[any(11)];
        g.ytitle = titles[any(11)];
        std::string what;
        if (clashes(g, &what) > 0 && ++failed <= 10) ADD_FAILURE() << "graph " << k << ": " << what;
        ++graphs;
    }
    EXPECT_EQ(failed, 0) << "of " << graphs << " graphs";
}

}  // namespace
