#include "analysis.h"
#include "fixtures.h"
#include "orvlib/files.h"
#include "fxhistograms.h"
#include "fxscale.h"
#include "perturbation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vorrel {
namespace {

using test::txRecording;

TEST(VorrelHistograms, BinCountFollowsThePeriodCount) {
    const std::pair<int, int> cases[] = {{0, 10}, {50, 10}, {109, 10}, {500, 50}, {1280, 128}, {2000, 128}};
    for (auto [n, bins] : cases) EXPECT_EQ(binsForPeriods(n), bins) << n;
}

TEST(VorrelHistograms, SteadyHundredHertzFillsOneBin) {
    Recording r = txRecording(std::vector<std::int32_t>(2000, 10000));
    NoProgress none;
    analyse(r, none);
    ASSERT_EQ(r.m_nbins, 128);
    EXPECT_NEAR(r.m_dx1[28], 20.0, 1e-9);
    EXPECT_EQ(r.m_ndx1, 2000);
    EXPECT_NEAR(r.m_totaltime, 20.0, 1e-9);
    EXPECT_NEAR(r.m_maxbin, 20.0, 1e-9);
    EXPECT_DOUBLE_EQ(r.m_dx1[0], 0.000001);  // empty bins hold one TX frame
    EXPECT_EQ(r.m_ndx2, 1998);               // the first and last have no two neighbours
    EXPECT_NEAR(r.m_meanfx, 100, 1e-9);
    EXPECT_NEAR(r.m_cov, 0, 1e-9);
    EXPECT_NEAR(FxMode(r), BinFrequency(28, 0.5, 128), 1e-12);
    EXPECT_DOUBLE_EQ(FxPercentile(r, 0), 60);
    EXPECT_GE(r.m_cum1[127], 99.99);
    // Nothing is shorter than the local mean: all jitter sits in the middle bin.
    EXPECT_GT(r.m_jitter[64], 19.0);
    EXPECT_NEAR(r.m_jittermean, 0, 1e-9);
    EXPECT_TRUE(r.m_analysed);
}

TEST(VorrelHistograms, TopEdgeAndOutOfRangePeriodsAreNotCounted) {
    // 600.2 Hz (1666 us) and 50 Hz lie outside, and so does 59.9988 Hz (16667 us): the scale starts
    // at 60 Hz, where 16666 us (60.0024 Hz) is bin 0; 597.0 Hz (1675 us) is the last bin.
    Recording r = txRecording({1666, 20000, 16667, 16666, 10000, 10000, 1675});
    r.m_nbins = 128;
    CalcDx1(r, *r.m_tx, 0.000001);
    EXPECT_EQ(r.m_ndx1, 4);
    EXPECT_NEAR(r.m_dx1[0], 0.016666, 1e-12);
    EXPECT_NEAR(r.m_dx1[127], 0.001675, 1e-12);
    EXPECT_NEAR(r.m_totaltime, 0.076674, 1e-12);
    EXPECT_NEAR(r.m_voicetime, 0.038341 + 0.000001, 1e-12);
}

TEST(VorrelHistograms, MomentsOfTwoAlternatingRegularRates) {
    // 100 Hz and 105 Hz alternate: every period but the two ends is regular. The mean Fx is
    // regular periods per regular second; the moments are divided by all periods.
    std::vector<std::int32_t> T;
    for (int k = 0; k < 400; ++k) T.push_back(k % 2 ? 9524 : 10000);
    Recording r = txRecording(T);
    NoProgress none;
    analyse(r, none);
    EXPECT_EQ(r.m_ndx2, 398);
    double regular = 0;
    for (int k = 1; k < 399; ++k) regular += T[k] * 1e-6;
    const double mean = 398 / regular;
    double s2 = 0, s3 = 0, s4 = 0;
    for (int k = 1; k < 399; ++k) {
        double d = 1 / (T[k] * 1e-6) - mean;
        s2 += d * d, s3 += d * d * d, s4 += d * d * d * d;
    }
    EXPECT_NEAR(r.m_regulartime, regular, 1e-9);
    EXPECT_NEAR(r.m_meanfx, mean, 1e-9);
    EXPECT_NEAR(r.m_cov, std::sqrt(s2 / 400) / mean, 1e-9);
    EXPECT_NEAR(r.m_skew, std::sqrt(400.0) * s3 / std::pow(s2, 1.5), 1e-9);
    EXPECT_NEAR(r.m_kurtosis, 400 * s4 / (s2 * s2) - 3, 1e-9);
    EXPECT_GT(r.m_skew, 0.05);  // the time-weighted mean sits nearer the slower rate
}

TEST(VorrelHistograms, HundredPercentStaysInsideTheLastOccupiedBin) {
    // Sums taken in different orders must not carry P100 past the data.
    std::mt19937 gen(7);
    for (int trial = 0; trial < 100; ++trial) {
        std::uniform_int_distribution<int> period(14000, 16600);  // near 60-70 Hz
        std::vector<std::int32_t> T;
        for (int k = 0; k < 300; ++k) T.push_back(period(gen));
        Recording r = txRecording(T);
        NoProgress none;
        analyse(r, none);
        int last = 0;
        for (int i = 0; i < r.m_nbins; ++i)
            if (r.m_dx2[i] > r.txFrame()) last = i;
        EXPECT_LE(FxPercentile(r, 100), BinFrequency(last, 1, r.m_nbins) + 1e-9) << trial;
        EXPECT_LE(FxPercentile(r, 50), FxPercentile(r, 95));
    }
}

TEST(VorrelHistograms, NoRegularPeriodsGiveZerosNotNaN) {
    Recording r = txRecording({10000, 5000, 10000, 5000, 10000});
    NoProgress none;
    analyse(r, none);
    EXPECT_EQ(r.m_ndx2, 0);
    for (double v : {r.m_meanfx, r.m_cov, r.m_skew, r.m_kurtosis, r.m_cum2[0], r.m_jittermean})
        EXPECT_EQ(v, 0);
}

TEST(VorrelJitter, AlternatingPeriodsSpreadBothWays) {
    // 9 ms and 11 ms alternate: centres are 10 % off the local mean in either direction.
    std::vector<std::int32_t> T;
    for (int k = 0; k < 200; ++k) T.push_back(k % 2 ? 11000 : 9000);
    Recording r = txRecording(T);
    NoProgress none;
    analyse(r, none);
    const int nb = r.m_nbins;
    int shorter = JitterBin((1 - 5 * 9000.0 / (9000 * 3 + 11000 * 2)) * 100, nb);
    int longer = JitterBin((1 - 5 * 11000.0 / (11000 * 3 + 9000 * 2)) * 100, nb);
    EXPECT_GT(r.m_jitter[shorter], 0.5);
    EXPECT_GT(r.m_jitter[longer], 0.5);
    EXPECT_NEAR(r.m_jittermean, 100 * (0.45 * 4.0 / 49 + 0.55 * 4.0 / 51), 0.01);  // weighted by period
    EXPECT_EQ(r.m_jitter[0], 0.001);
}

TEST(VorrelJitter, PausesAreNeverCentresAndStandInAsTheCentre) {
    // A 30 ms pause in steady 10 ms voice: the neighbours see no change.
    std::vector<std::int32_t> T(40, 10000);
    T[20] = 30000;
    Recording r = txRecording(T);
    NoProgress none;
    analyse(r, none);
    EXPECT_NEAR(r.m_jittermean, 0, 1e-12);
    double counted = 0;
    for (int i = 0; i < r.m_nbins; ++i)
        if (r.m_jitter[i] > 0.001) counted += r.m_jitter[i];
    EXPECT_NEAR(counted, (40 - 5 - 1) * 0.01, 1e-9);  // centres 2..36 less the pause
}

TEST(VorrelShimmer, AmplitudeStepsShowAsShimmer) {
    // SP at 10 kHz: each 10 ms period carries a sine burst, odd periods twice as loud.
    const int rate = 10000, n = 100;
    std::vector<std::int32_t> T(n, 10000);
    Recording r = txRecording(T);
    std::vector<std::int16_t> sp(n * 100);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < 100; ++j)
            sp[k * 100 + j] = static_cast<std::int16_t>((k % 2 ? 8000 : 4000) * std::sin(2 * M_PI * j / 100.0));
    orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, 1.0 / rate, 0, 1, 0, 0);
    r.m_sp = sp;
    EXPECT_NEAR(PeakToPeak(r, 0, 10000), 8000, 2);
    EXPECT_NEAR(PeakToPeak(r, 10000, 20000), 16000, 2);
    EXPECT_EQ(PeakToPeak(r, 20000, 20000), 1);
    EXPECT_NEAR(PeakToPeak(r, -50000, 10000), 8000, 2);  // a start before SP is held at its first sample
    NoProgress none;
    analyse(r, none);
    // Quiet centres: 1 - 5 x 4 / (4 x 3 + 8 x 2) = 28.6 %; loud: 1 - 5 x 8 / (8 x 3 + 4 x 2) = -25 %.
    EXPECT_NEAR(r.m_shimmermean, 0.5 * (100 * (1 - 20.0 / 28)) + 0.5 * (100 * (40.0 / 32 - 1)), 1.0);
    EXPECT_GT(r.m_shimmermax, 0.3);
}

TEST(VorrelHistograms, CumulativePercentagesDivideByTheirOwnTimes) {
    // n periods at 100 Hz then n at 200 Hz. python3, with empty bins raised to one TX frame (1 us)
    // first: Dx1 sums divided by the voiced time (all periods + 1 us), Dx2 sums by the regular time
    // (the first and last periods have no two neighbours). Cumulative values at the 100 Hz bin and
    // at the bin below (Dx1) or of (Dx2) 200 Hz.
    const struct {
        int n, bins, low, high;
        double cum1Low, cum1BelowHigh, cum2Low, cum2High;
    } cases[] = {
        {100, 20, 4, 10, 66.66688888874073, 66.66722222185182, 66.66693602693603, 100.00060606060609},
        {20, 10, 2, 5, 66.66711110962963, 66.6677777740741, 66.66736842105263, 100.00140350877193},  // under 1 s
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> periods(c.n, 10000);
        periods.insert(periods.end(), c.n, 5000);
        Recording r = test::txRecording(periods);
        NoProgress none;
        analyse(r, none);
        ASSERT_EQ(r.m_nbins, c.bins);
        EXPECT_NEAR(r.m_cum1[c.low], c.cum1Low, 1e-9) << c.n;
        EXPECT_NEAR(r.m_cum1[c.high - 1], c.cum1BelowHigh, 1e-9) << c.n;
        EXPECT_NEAR(r.m_cum2[c.low], c.cum2Low, 1e-9) << c.n;
        EXPECT_NEAR(r.m_cum2[c.high], c.cum2High, 1e-9) << c.n;
    }
}

}  // namespace
}  // namespace vorrel
