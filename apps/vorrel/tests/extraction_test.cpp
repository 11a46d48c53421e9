#include "analysis.h"
#include "fixtures.h"
#include "orvlib/files.h"
#include "lxfilter.h"
#include "txextract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorrel {
namespace {

Recording lxRecording(const std::vector<std::int16_t>& lx, int rate) {
    Recording r;
    r.m_path = "/data/take.wav";
    orv::orvnewheader(r.m_lxhdr, 2, 0, 2, 1, 1.0 / rate, 0, 1, 0, 0);
    r.m_lx = lx;
    return r;
}

struct Recorded : Progress {
    int total = -1;
    std::vector<std::string> steps;
    void start(int t) override { total = t; }
    void step(const std::string& s) override { steps.push_back(s); }
};

TEST(VorrelExtraction, BandEdgesFollowTheSamplingRate) {
    const struct {
        int rate;
        double lower, upper;
    } cases[] = {{8000, 40, 3996},    {44100, 40, 4000},  {10000, 40, 4000}, {100000, 50, 4000},
                 {110000, 55, 4000},  {120000, 60, 4000}, {192000, 60, 4000}};
    for (const auto& c : cases) {
        BandEdges e = lxBandEdges(1.0 / c.rate);
        EXPECT_NEAR(e.lower, c.lower, 1e-9) << c.rate;
        EXPECT_NEAR(e.upper, c.upper, 1e-9) << c.rate;
    }
}

TEST(VorrelExtraction, SteadyCyclesGiveTheirPeriods) {
    // 100 Hz and 125 Hz laryngograph cycles at 10 kHz.
    for (int period : {100, 80}) {
        Recording r = lxRecording(test::lxCycles({period}, 20000), 10000);
        Recorded steps;
        analyse(r, steps);
        ASSERT_TRUE(r.hasTX());
        const auto& T = *r.m_tx;
        ASSERT_GT(T.size(), 150u);
        // The first start is found on a rise the tracker has not yet followed; from the second
        // start on every period is the cycle length to within a sample.
        for (std::size_t k = 2; k < T.size(); ++k) EXPECT_NEAR(T[k], period * 100, 100) << k;
        EXPECT_EQ(r.m_txhdr.numframes, static_cast<std::int32_t>(T.size()));
        EXPECT_EQ(r.m_txhdr.datatype, 3);
        EXPECT_DOUBLE_EQ(r.m_txhdr.frameduration, 0.000001);
        EXPECT_EQ(orv::orvgettext(r.m_txhdr.history), "Vorrel/TX(file=/data/take.wav)");
        EXPECT_EQ(r.m_lxf->size(), r.m_lx->size());
        // No SP: filter (2), Tx, Dx1, Dx2, Jitter, CQ against a total of 3 + 2.
        EXPECT_EQ(steps.total, 5);
        EXPECT_EQ(steps.steps, (std::vector<std::string>{"Filtering Lx - Forwards", "Filtering Lx - Backwards",
                                                         "Calculating Tx", "Calculating Dx1", "Calculating Dx2",
                                                         "Calculating Jitter", "Calculating CQ"}));
    }
}

TEST(VorrelExtraction, NormalisedPositiveExcursionsHaveRms4096) {
    auto x = test::lxCycles({100}, 10000);
    normaliseLx(x);
    double mean = std::accumulate(x.begin(), x.end(), 0.0) / x.size();
    EXPECT_NEAR(mean, 0, 5);
    double sq = 0;
    int n = 0;
    for (auto v : x)
        if (v > 1000 * 4096.0 / 20000) sq += double(v) * v, ++n;  // roughly the same samples
    EXPECT_NEAR(std::sqrt(sq / n), 4096, 400);
}

TEST(VorrelExtraction, NormalisationFollowsTheDeviationsAbove1000) {
    // Expected values from a python3 version of the steps: rescale to -30000..30000 (truncated),
    // mean -1816, root mean square over the deviations above 1000 (one of them exactly 1000, left
    // out; 460 and 508 left out too), then (x - mean) x 4096 / rms truncated.
    std::vector<std::int16_t> x{-2000, 3000, 340, 387, 1, 464, 391, 432, 123};
    normaliseLx(x);
    EXPECT_EQ(x, (std::vector<std::int16_t>{-5126, 5787, -18, 83, -758, 251, 92, 181, -492}));
}

TEST(VorrelExtraction, CycleStartsMustRiseAbove1500) {
    // Ten-sample pulses every 100 samples at 10 kHz that jump from 0 straight to their height:
    // the crossing sample is the pulse top, so only pulses above 1500 start periods.
    const struct {
        std::int16_t height;
        bool periods;
    } cases[] = {{1500, false}, {1501, true}};
    for (const auto& c : cases) {
        std::vector<std::int16_t> pulses(10000, 0);
        for (std::size_t i = 0; i < pulses.size(); ++i)
            if (i % 100 >= 50 && i % 100 < 60) pulses[i] = c.height;
        Recording r = lxRecording(pulses, 10000);
        r.m_lxf = pulses;
        ExtractTx(r);
        ASSERT_TRUE(r.hasTX());
        if (!c.periods) {
            EXPECT_EQ(r.periodCount(), 0) << c.height;
            continue;
        }
        // The first start is at sample 50 (the tracker is still 0 there); the second crossing of
        // the 750 floor is placed 750 / 1501 of a sample past sample 150, so the second period ends
        // 49.97 us late; from then on every period is 100 samples.
        ASSERT_EQ(r.periodCount(), 100) << c.height;
        EXPECT_EQ((*r.m_tx)[0], 5000);
        EXPECT_EQ((*r.m_tx)[1], 10050);
        for (int k = 2; k < 100; ++k) EXPECT_EQ((*r.m_tx)[k], 10000) << k;
    }
}

TEST(VorrelExtraction, LowVoiceAtAHighRateKeepsItsFundamental) {
    // 65 Hz cycles (2954 samples) at 192 kHz for 2 s: about 130 periods at 64.997 Hz, not twice
    // as many. A lower band edge of 0.001 x Nyquist (96 Hz) would halve every cycle.
    Recording r = lxRecording(test::lxCycles({2954}, 384000, 0.5), 192000);
    NoProgress none;
    ASSERT_TRUE(analyse(r, none));
    EXPECT_NEAR(r.periodCount(), 130, 2);
    // The first two periods take the filter's start; the rest are the cycle to 0.5 %.
    for (int k = 2; k < r.periodCount(); ++k) EXPECT_NEAR((*r.m_tx)[k], 15385, 80) << k;
    EXPECT_NEAR(r.m_meanfx, 64.997, 0.1);
    EXPECT_NEAR(r.m_cqmean, 33, 3);  // above half height for two thirds of the contact
}

TEST(VorrelExtraction, SilenceAndFlatSignalsGiveNoPeriods) {
    for (auto lx : {std::vector<std::int16_t>(5000, 0), std::vector<std::int16_t>(5000, 1234),
                    std::vector<std::int16_t>{}}) {
        Recording r = lxRecording(lx, 10000);
        NoProgress none;
        analyse(r, none);
        ASSERT_TRUE(r.hasTX());
        EXPECT_EQ(r.periodCount(), 0);
        EXPECT_TRUE(noVoicedSpeech(r));
    }
}

TEST(VorrelExtraction, CyclesFasterThan600HzAreMerged) {
    // 1 kHz cycles at 44.1 kHz: no stored period is shorter than 1667 us.
    Recording r = lxRecording(test::lxCycles({44}, 44100), 44100);
    NoProgress none;
    analyse(r, none);
    ASSERT_GT(r.periodCount(), 0);
    EXPECT_GE(*std::min_element(r.m_tx->begin(), r.m_tx->end()), 1667);
}

TEST(VorrelExtraction, PeriodsAddUpToTheLastCycleStart) {
    // A pitch glide; the stored periods run exactly from the signal's start to the last start.
    std::vector<int> periods;
    for (int p = 70; p <= 130; p += 2) periods.push_back(p);
    Recording r = lxRecording(test::lxCycles(periods, 30000), 10000);
    NoProgress none;
    analyse(r, none);
    ASSERT_GT(r.periodCount(), 100);
    const auto& T = *r.m_tx;
    long long total = std::accumulate(T.begin(), T.end(), 0LL);
    EXPECT_LE(total, 3000000);
    EXPECT_GT(total, 3000000 - 14000);
    for (std::size_t k = 1; k < T.size(); ++k) {
        EXPECT_GE(T[k], 6900) << k;
        EXPECT_LE(T[k], 13100) << k;
    }
}

TEST(VorrelExtraction, RateTooLowForTheBandLeavesAZeroSignal) {
    Recording r = lxRecording(test::lxCycles({5}, 200), 50);
    NoProgress none;
    analyse(r, none);
    ASSERT_TRUE(r.m_lxf.has_value());
    EXPECT_EQ(r.m_lxf->size(), 200u);
    EXPECT_TRUE(std::all_of(r.m_lxf->begin(), r.m_lxf->end(), [](auto v) { return v == 0; }));
    EXPECT_EQ(r.periodCount(), 0);
}

TEST(VorrelExtraction, ReverseSamplesSwapsEnds) {
    std::vector<std::int16_t> v{1, 2, 3, 4, 5};
    ReverseSamples(v.data(), v.size());
    EXPECT_EQ(v, (std::vector<std::int16_t>{5, 4, 3, 2, 1}));
}

}  // namespace
}  // namespace vorrel
