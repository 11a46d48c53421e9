#include <gtest/gtest.h>

#include <cmath>

#include "sigclass/lti.h"

using namespace sigclass;

namespace {

const double kHalfPower = 1.0 / std::sqrt(2.0);

TEST(LTI, ProcessRunsTheDifferenceEquation) {
    // y[n] = x[n] + 0.5 y[n-1]: w[n] = x[n] + 0.5 w[n-1], b0 = 1.
    LTISystem s(0, 1);
    s.num[0] = 1.0;
    s.den[1] = -0.5;
    EXPECT_EQ(s.Process(1.0), 1.0);
    EXPECT_EQ(s.Process(0.0), 0.5);
    EXPECT_EQ(s.Process(0.0), 0.25);
    EXPECT_EQ(s.Clear(), 2);
    EXPECT_EQ(s.Process(0.0), 0.0);
    // A pure two-sample delay: numerator longer than the denominator.
    LTISystem delay(2, 0);
    delay.num[2] = 1.0;
    EXPECT_EQ(delay.Process(3.0), 0.0);
    EXPECT_EQ(delay.Process(0.0), 0.0);
    EXPECT_EQ(delay.Process(0.0), 3.0);
    EXPECT_NEAR(abs(delay.Response(0.1)), 1.0, 1e-12);
    EXPECT_NEAR(arg(delay.Response(0.1)), -2 * 2 * M_PI * 0.1, 1e-12);
}

TEST(LTI, DefaultSystemsAndEmptyChains) {
    LTISystem none;
    EXPECT_EQ(none.Process(5.0), 0.0);
    LTIChain empty(0);
    EXPECT_EQ(empty.Process(1.0), 0.0);
    EXPECT_EQ(empty.Response(0.1).re, 0.0);
    EXPECT_EQ(empty.Response(0.1).im, 0.0);
    LTIChain two(2);
    EXPECT_EQ(&two[-1], &two[2]);
    EXPECT_EQ(two[-1].num.Length(), 1);
    EXPECT_EQ(BandPass(0.1, 0.2, 0).Count(), 0);
    EXPECT_EQ(BandPass(0.1, 0.2, 3).Count(), 4);
    EXPECT_EQ(BandPass(0.05, 0.15, 7).Count(), 8);
}

TEST(LTI, DenominatorZeroGivesTheLargeResponse) {
    LTISystem s(0, 1);
    s.num[0] = 1.0;
    s.den[1] = -1.0;  // 1 - z at f = 0 is 0
    EXPECT_EQ(s.Response(0.0).re, 100000.0);
    EXPECT_EQ(s.Response(0.0).im, 0.0);
}

TEST(LTI, ButterworthDesignsMeetTheirGains) {
    struct Case {
        const char* name;
        LTIChain chain;
        double unityAt;
        double halfPowerAt[2];
    };
    const Case cases[] = {
        {"low 1", LowPass(0.1, 1), 0.0, {0.1, 0.1}},
        {"low 2", LowPass(0.1, 2), 0.0, {0.1, 0.1}},
        {"low 4", LowPass(0.1, 4), 0.0, {0.1, 0.1}},
        {"high 4", HighPass(0.1, 4), 0.5, {0.1, 0.1}},
        {"band 7", BandPass(0.05, 0.15, 7), 0.1, {0.05, 0.15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(abs(c.chain.Response(c.unityAt)), 1.0, 1e-9);
        for (double f : c.halfPowerAt) EXPECT_NEAR(abs(c.chain.Response(f)), kHalfPower, 1e-9);
    }
    // Far outside the pass band the responses are small.
    EXPECT_LT(abs(LowPass(0.1, 4).Response(0.3)), 1e-3);
    EXPECT_LT(abs(HighPass(0.1, 4).Response(0.02)), 1e-3);
}

TEST(LTI, WorkedValues) {
    const LTISystem r = Resonator(0.1, 0.01);
    EXPECT_NEAR(r.den[1], -1.567202, 1e-6);
    EXPECT_NEAR(r.den[2], 0.938155, 1e-6);
    EXPECT_NEAR(r.num[0], 0.370953, 1e-6);
    EXPECT_NEAR(abs(r.Response(0.0)), 1.0, 1e-12);
    // The peak lies near the resonance.
    double peakAt = 0, peak = 0;
    for (int i = 0; i <= 500; ++i) {
        const double m = abs(r.Response(i * 0.001));
        if (m > peak) peak = m, peakAt = i * 0.001;
    }
    EXPECT_NEAR(peakAt, 0.1, 0.003);

    const ComplexWaveform poles = ButterworthPoles(0.25, 1);
    EXPECT_EQ(poles.First(), 1);
    EXPECT_NEAR(poles[1].re, 0.0, 1e-12);
    EXPECT_NEAR(poles[1].im, 0.414214, 1e-6);

    LTIChain low = LowPass(0.25, 1);
    EXPECT_NEAR(low[0].den[1], 0.0, 1e-12);
    EXPECT_NEAR(low[0].den[2], 0.171573, 1e-6);
    EXPECT_NEAR(low[0].num[0], 0.292893, 1e-6);
    const double impulse[] = {0.292893, 0.585786, 0.242641};
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(low.Process(n == 0 ? 1.0 : 0.0), impulse[n], 1e-6);
    LTIChain copy = low;  // copies carry the delay line
    EXPECT_EQ(copy.Process(0.0), low.Process(0.0));
    low.Reset();
    EXPECT_NEAR(low.Process(1.0), impulse[0], 1e-6);
}

}  // namespace
