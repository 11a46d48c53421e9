#include "analysis.h"
#include "closedquotient.h"
#include "crossplot.h"
#include "fxscale.h"
#include "fixtures.h"
#include "orvlib/files.h"
#include "perturbation.h"
#include "phonetogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace vorrel {
namespace {

// LX cycles of known contact share with the matching TX track (microseconds at 10 kHz).
Recording cqRecording(int period, double closed, int cycles) {
    Recording r = test::txRecording(std::vector<std::int32_t>(cycles, period * 100));
    orv::orvnewheader(r.m_lxhdr, 2, 0, 2, 1, 0.0001, 0, 1, 0, 0);
    r.m_lx = test::lxCycles({period}, static_cast<std::size_t>(period) * cycles + 50, closed);
    return r;
}

TEST(VorrelClosedQuotient, ContactShareIsMeasuredPerCycle) {
    // Half-sine pulses over 40 % and 60 % of a 10 ms cycle: above their half height for two thirds
    // of the pulse, so closed quotients near 27 % and 40 %.
    for (double share : {0.4, 0.6}) {
        Recording r = cqRecording(100, share, 300);
        NoProgress none;
        analyse(r, none);
        ASSERT_EQ(r.m_closed.size(), 300u);
        EXPECT_NEAR(r.m_cqmean, share * 100 * 2 / 3, 3) << share;
        EXPECT_LT(r.m_cqstd, 3) << share;
        EXPECT_GT(r.m_qxmax, 1.0);
        for (std::size_t k = 0; k < r.m_closed.size(); ++k) {
            EXPECT_GE(r.m_closed[k], 0);
            EXPECT_LE(r.m_closed[k], (*r.m_tx)[k]);
        }
    }
}

TEST(VorrelClosedQuotient, PausesTakeThePreviousWindowOrNothing) {
    Recording r = cqRecording(100, 0.5, 60);
    auto& T = *r.m_tx;
    T[30] = 30000;  // a pause after voice: measured over a 10 ms window
    T[31] = 40000;  // a pause after a pause: 0
    NoProgress none;
    analyse(r, none);
    EXPECT_GT(r.m_closed[30], 1000);
    EXPECT_LE(r.m_closed[30], 10000);
    EXPECT_EQ(r.m_closed[31], 0);
}

TEST(VorrelClosedQuotient, BrokenPeriodsFromAFileAreSkipped) {
    // Zero and negative periods, as a damaged TX item may hold: counted nowhere, no closed time.
    Recording r = cqRecording(100, 0.5, 40);
    (*r.m_tx)[10] = 0;
    (*r.m_tx)[20] = -7000;
    NoProgress none;
    analyse(r, none);
    EXPECT_EQ(r.m_ndx1, 38);
    EXPECT_EQ(r.m_closed[10], 0);
    EXPECT_EQ(r.m_closed[20], 0);
    for (double v : {r.m_meanfx, r.m_cov, r.m_skew, r.m_kurtosis, r.m_jittermean, r.m_cqmean, r.m_cqstd})
        EXPECT_TRUE(std::isfinite(v));
    CalcCrossplot(r, 16);
    const int b = FxBin(100, r.m_nbins);
    EXPECT_EQ(r.m_cximage[b * r.m_nbins + b], 15);
}

TEST(VorrelClosedQuotient, WithoutLxTheResultsStayZero) {
    Recording r = test::txRecording(std::vector<std::int32_t>(100, 10000));
    NoProgress none;
    analyse(r, none);
    EXPECT_TRUE(r.m_closed.empty());
    EXPECT_EQ(r.m_cqmean, 0);
    EXPECT_EQ(r.m_cqstd, 0);
}

TEST(VorrelClosedQuotient, NoCountedQuotientGivesZeroNotNaN) {
    // Flat LX: nothing lies above the threshold, every quotient falls in bin 0.
    Recording r = cqRecording(100, 0.5, 100);
    std::fill(r.m_lx->begin(), r.m_lx->end(), 0);
    NoProgress none;
    analyse(r, none);
    EXPECT_EQ(r.m_cqmean, 0);
    EXPECT_EQ(r.m_cqstd, 0);
}

TEST(VorrelCrossplot, CountsPairsAndStaysWithinTheGreyLevels) {
    struct Case {
        std::vector<std::int32_t> periods;
        int levels;
        int maxCount;
    };
    const Case cases[] = {
        {{10000, 12000, 10000, 12000}, 16, 2},  // pairs (a,b), (b,a), (a,b)
        {{10000, 10000, 10000}, 16, 2},
        {{10000, 10000, 10000, 10000, 10000}, 32, 4},
        {{10000, 12000}, 16, 1},  // a largest count of 1 draws nothing
    };
    for (const auto& c : cases) {
        Recording r = test::txRecording(c.periods);
        r.m_nbins = 128;
        CalcCrossplot(r, c.levels);
        int M = 0;
        for (auto& row : r.m_cxcount) M = std::max(M, *std::max_element(row.begin(), row.end()));
        EXPECT_EQ(M, c.maxCount);
        const int top = *std::max_element(r.m_cximage.begin(), r.m_cximage.end());
        EXPECT_EQ(top, c.maxCount > 1 ? c.levels - 1 : 0);
    }
    Recording r = test::txRecording({10000, 12000, 10000, 12000});
    r.m_nbins = 128;
    CalcCrossplot(r, 16);
    const int a = 28, b = 18;  // 100 Hz and 83.3 Hz
    EXPECT_EQ(r.m_cxcount[a][b], 2);
    EXPECT_EQ(r.m_cxcount[b][a], 1);
    EXPECT_EQ(r.m_cximage[a * 128 + b], 15);
    EXPECT_EQ(r.m_cximage[b * 128 + a], static_cast<int>(15 * std::log(2.0) / std::log(2.0)));
}

TEST(VorrelPhonetogram, LevelsAndEllipseOfASteadyTone) {
    // 100 Hz periods over a 1000-amplitude sine at 10 kHz: energy 5e5, 56 dB.
    const int n = 200;
    Recording r = test::txRecording(std::vector<std::int32_t>(n, 10000));
    orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, 0.0001, 0, 1, 0, 0);
    r.m_sp = test::sine(100, 10000, n * 100, 1000);
    r.m_nbins = 128;
    CalcPhonetogram(r, 16);
    EXPECT_NEAR(r.m_phon[28][56], (n - 1) * 0.01, 1e-9);  // the last period ends at the last sample: not counted
    const int lo = 56 - 47;
    EXPECT_EQ(r.m_phonimage[28 * kPhonWindow + (56 - lo)], 15);
    EXPECT_EQ(std::count_if(r.m_phonimage.begin(), r.m_phonimage.end(), [](auto v) { return v != 0; }), 1);
    EXPECT_EQ(r.m_nell, 127);
    EXPECT_NEAR(r.m_ellx[0], BinFrequency(28, 0.5, 128), 1e-6);  // one cell: a point ellipse
    EXPECT_NEAR(r.m_elly[0], 47, 1e-9);
}

TEST(VorrelPhonetogram, QuietOrAbsentSpeechLeavesItEmpty) {
    Recording r = test::txRecording(std::vector<std::int32_t>(50, 10000));
    r.m_nbins = 128;
    CalcPhonetogram(r, 16);  // no SP
    EXPECT_EQ(r.m_nell, 0);
    orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, 0.0001, 0, 1, 0, 0);
    r.m_sp = std::vector<std::int16_t>(6000, 0);  // digital silence
    CalcPhonetogram(r, 16);
    EXPECT_EQ(r.m_nell, 0);
    EXPECT_TRUE(std::all_of(r.m_phonimage.begin(), r.m_phonimage.end(), [](auto v) { return v == 0; }));
}

TEST(VorrelPhonetogram, EllipseFollowsTheSpreadOfThreeCells) {
    // Three blocks of 100 periods: 100 Hz at amplitude 1000, 150 Hz at 5000, 120 Hz at 200. Every
    // ellipse point must lie on the ellipse whose semi-axes are sqrt(2 x eigenvalue) of the cells'
    // weighted covariance (eigenvalues from the trace and determinant, axes from the eigenvectors).
    const std::vector<std::pair<int, double>> blocks = {{100, 1000}, {150, 5000}, {120, 200}};
    std::vector<std::int32_t> periods;
    std::vector<std::int16_t> sp;
    for (const auto& [hz, amplitude] : blocks) {
        const int samples = 10000 / hz;
        for (int k = 0; k < 100; ++k) {
            periods.push_back(samples * 100);
            for (int j = 0; j < samples; ++j)
                sp.push_back(static_cast<std::int16_t>(amplitude * std::sin(2 * M_PI * (j + 0.25) / samples)));
        }
    }
    sp.push_back(0);
    Recording r = test::txRecording(periods);
    orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, 0.0001, 0, 1, 0, 0);
    r.m_sp = sp;
    r.m_nbins = 30;
    CalcPhonetogram(r, 16);
    int top = 0;
    for (int i = 0; i < 30; ++i)
        for (int l = 0; l < kPhonLevels; ++l)
            if (r.m_phon[i][l] > 0) top = std::max(top, l);
    const int lo = std::max(top - 47, 0);
    double W = 0, mx = 0, my = 0;
    std::vector<std::array<double, 3>> cells;  // x, y, w
    for (int i = 0; i < 30; ++i)
        for (int h = 0; h < kPhonWindow; ++h)
            if (double w = r.m_phon[i][lo + h]; w > 0) cells.push_back({BinFrequency(i, 0.5, 30), double(h), w});
    ASSERT_EQ(cells.size(), 3u);
    for (const auto& c : cells) W += c[2], mx += c[2] * c[0], my += c[2] * c[1];
    mx /= W;
    my /= W;
    double cxx = 0, cyy = 0, cxy = 0;
    for (const auto& c : cells) {
        cxx += c[2] * (c[0] - mx) * (c[0] - mx) / W;
        cyy += c[2] * (c[1] - my) * (c[1] - my) / W;
        cxy += c[2] * (c[0] - mx) * (c[1] - my) / W;
    }
    const double tr = cxx + cyy, det = cxx * cyy - cxy * cxy;
    const double l1 = (tr + std::sqrt(tr * tr - 4 * det)) / 2, l2 = (tr - std::sqrt(tr * tr - 4 * det)) / 2;
    const double A = std::sqrt(2 * l1), B = std::sqrt(2 * l2);
    ASSERT_GT(B, 1.0);
    const double ux = cxy, uy = l1 - cxx, un = std::hypot(ux, uy);  // the major axis direction
    ASSERT_EQ(r.m_nell, 127);
    for (int k = 0; k < r.m_nell; ++k) {
        const double dx = r.m_ellx[k] - mx, dy = r.m_elly[k] - my;
        const double a = (dx * ux + dy * uy) / un, b = (-dx * uy + dy * ux) / un;
        EXPECT_NEAR(a * a / (A * A) + b * b / (B * B), 1.0, 1e-6) << k;
    }
}

TEST(VorrelClosedQuotient, FirstAndLastQxBinsAreNotCounted) {
    // Ten bins, 10 ms periods: a closed time c falls in bin trunc(c x 10 / 10000 + 0.5).
    const struct {
        std::int32_t closed;
        int bin;
        bool counted;
    } cases[] = {{0, 0, false}, {1000, 1, true}, {8000, 8, true}, {9000, 9, false}, {9600, 10, false}};
    for (const auto& c : cases) {
        Recording r = test::txRecording(std::vector<std::int32_t>(4, 10000));
        r.m_nbins = 10;
        r.m_closed.assign(4, c.closed);
        CalcQx(r);
        const double counted = c.counted ? 0.04 : 0.0;
        if (c.bin < 10) {
            EXPECT_NEAR(r.m_qx[c.bin], std::max(counted, 1e-6), 1e-12) << c.closed;
        }
        EXPECT_NEAR(r.m_cqmean, c.counted ? c.bin * 10.0 : 0.0, 1e-9) << c.closed;
        EXPECT_EQ(r.m_qxmax, counted) << c.closed;
    }
}

TEST(VorrelShimmer, PeakToPeakCountsFromFloorsOfOneAndZero) {
    // Speech at 10 kHz, TX frames of 1 us: samples 0 .. 3 are the span 0 .. 400 us.
    const struct {
        std::vector<std::int16_t> sp;
        int expected;
    } cases[] = {
        {{100, 200, 150, 120, 7}, 200},   // all above zero: the floor 0 stays the lowest
        {{-50, -20, -30, -40, 7}, 51},    // all below zero: the floor 1 stays the highest
        {{0, 0, 0, 0, 7}, 1},             // silence: 1 - 0
        {{-30, 40, 10, -5, 7}, 70},
    };
    for (const auto& c : cases) {
        Recording r = test::txRecording({400});
        orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, 0.0001, 0, 1, 0, 0);
        r.m_sp = c.sp;
        EXPECT_EQ(PeakToPeak(r, 0, 400), c.expected) << c.sp[0];
    }
}

}  // namespace
}  // namespace vorrel
