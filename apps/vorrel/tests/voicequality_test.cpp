#include "analysis.h"
#include "closedquotient.h"
#include "crossplot.h"
#include "fxscale.h"
#include "fixtures.h"
#include "orvlib/files.h"
#include "phonetogram.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace vorrel
