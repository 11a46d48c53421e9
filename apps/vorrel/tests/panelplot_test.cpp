#include "analysis.h"
#include "fixtures.h"
#include "orvlib/files.h"
#include "panelplot.h"
#include "plotrecorder.h"
#include "vek/graph.h"
#include "vek/lines.h"
#include "vek/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace vorrel {
namespace {

// Device column of data value v on the x axis of the last graph.
int deviceX(double v) {
    const auto& g = vekgraphrec;
    const double plotted = (g.xflags & vekgraphlog) ? std::log(v) : v;
    return vekdevx(plotted * g.xscale + g.xoffset);
}

struct Bar {
    int x0 = 0, x1 = 0;
};

// The highest horizontal step of the given colour (device y grows upwards).
Bar highestStep(int colour) {
    Bar bar;
    int top = -1;
    for (const auto& s : test::recordedSegments()) {
        if (s.colour != colour || s.y0 != s.y1 || s.x0 == s.x1 || s.y0 <= top) continue;
        top = s.y0;
        bar = {std::min(s.x0, s.x1), std::max(s.x0, s.x1)};
    }
    return bar;
}

// 640 periods of 8333 us (a 120 Hz voice, 64 bins) with speech of constant peak-to-peak level, and
// a laryngograph of half-open cycles at 100 Hz for the closed quotient.
Recording voice() {
    Recording r = test::txRecording(std::vector<std::int32_t>(640, 8333));
    orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, 0.0001, 0, 1, 0, 0);
    std::vector<std::int16_t> sp(54000);
    for (std::size_t i = 0; i < sp.size(); ++i) sp[i] = (i / 20) % 2 ? 10000 : -10000;
    r.m_sp = sp;
    orv::orvnewheader(r.m_lxhdr, 2, 0, 2, 1, 0.0001, 0, 1, 0, 0);
    r.m_lx = test::lxCycles({83}, 54000, 0.5);
    return r;
}

TEST(VorrelPanelPlot, EachStepIsDrawnOverItsOwnBin) {
    Recording r = voice();
    NoProgress none;
    ASSERT_TRUE(analyse(r, none));
    ASSERT_EQ(r.m_nbins, 64);
    // Closed-quotient bin of the most time, whichever it is: its range is i .. i + 1 hundredths x 100 / 64.
    const int qx = static_cast<int>(std::max_element(r.m_qx.begin(), r.m_qx.begin() + 64) - r.m_qx.begin());
    struct Case {
        const char* what;
        std::vector<Panel> panels;
        int colour;
        double lo, hi;
    };
    // Fx bin 19 of 64 on 60 .. 600 Hz: 60 x 10^(19/64) .. 60 x 10^(20/64) (python3); jitter and
    // shimmer of 0 %: bin 32 of 64 on -50 .. 50 %, 0 .. 1.5625.
    const Case cases[] = {
        {"Dx1", {Dx1}, 20, 118.85740671302032, 123.21150158742878},
        {"Dx2", {Dx2}, 20, 118.85740671302032, 123.21150158742878},
        {"Dx2 overlaid", {Dx1, Dx2, Overlay}, 16, 118.85740671302032, 123.21150158742878},
        {"Jitter", {Jitter}, 20, 0, 1.5625},
        {"Shimmer", {Shimmer}, 20, 0, 1.5625},
        {"Qx", {Qx}, 20, qx * 100.0 / 64, (qx + 1) * 100.0 / 64},
    };
    for (const Case& c : cases) {
        test::usePlotRecorder(4001, 3001);
        PanelFlags flags;
        flags.on.fill(0);
        for (Panel p : c.panels) flags[p] = 1;
        plotPanels(r, flags, {});
        const Bar bar = highestStep(c.colour);
        EXPECT_NEAR(bar.x0, deviceX(c.lo), 1) << c.what;
        EXPECT_NEAR(bar.x1, deviceX(c.hi), 1) << c.what;
        EXPECT_GT(bar.x1 - bar.x0, 20) << c.what;
    }
}

TEST(VorrelPanelPlot, StatisticsLinesStayWholeInEveryGrid) {
    Recording r = voice();
    NoProgress none;
    ASSERT_TRUE(analyse(r, none));
    const std::vector<std::string> lines = statsLines(r);
    ASSERT_EQ(lines.size(), 10u);
    struct Case {
        std::vector<Panel> panels;
        bool deviceText;  // room enough for the device font's lines
    };
    // On 900 device units, 38-character lines of 8 units need 304 units: whole in one or two
    // columns, moved left or drawn smaller in three or four.
    const Case cases[] = {
        {{Stats}, true},
        {{Dx1, Dx2, Cx, Stats}, true},
        {{Dx1, Dx2, Qx, Jitter, Cx, Stats}, false},
        {{Dx1, Cum1, Dx2, Cum2, Qx, Jitter, Shimmer, Cx, Phonet, Stats}, false},
    };
    for (const Case& c : cases) {
        test::usePlotRecorder(900, 680);
        PanelFlags flags;
        flags.on.fill(0);
        for (Panel p : c.panels) flags[p] = 1;
        plotPanels(r, flags, {});
        // The statistics panel is the last one drawn: its unit square is the current window.
        const int left = vekdevx(0), right = vekdevx(1), bottom = vekdevy(0), top = vekdevy(1);
        SCOPED_TRACE(c.panels.size());
        int found = 0;
        for (const auto& t : test::recordedTexts()) {
            if (std::find(lines.begin(), lines.end(), t.s) == lines.end()) continue;
            ++found;
            EXPECT_GE(t.x, left) << t.s;
            EXPECT_LE(t.x + static_cast<int>(t.s.size()) * test::kRecorderCharWidth, right) << t.s;
        }
        EXPECT_EQ(found, c.deviceText ? 10 : 0);
        if (c.deviceText) continue;
        // Vector text: strokes inside the panel, none cut at its right edge.
        int strokes = 0, rightmost = left;
        for (const auto& sgm : test::recordedSegments()) {
            const int lo = std::min(sgm.y0, sgm.y1), hi = std::max(sgm.y0, sgm.y1);
            if (sgm.colour != 20 || std::min(sgm.x0, sgm.x1) < left || lo < std::min(bottom, top) ||
                hi > std::max(bottom, top))
                continue;
            ++strokes;
            rightmost = std::max({rightmost, sgm.x0, sgm.x1});
        }
        EXPECT_GT(strokes, 300);
        EXPECT_LT(rightmost, right - 1);
    }
}

}  // namespace
}  // namespace vorrel
