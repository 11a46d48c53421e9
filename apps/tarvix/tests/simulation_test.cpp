#include "simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "generators.h"
#include "wavwriter.h"
#include "sigclass/lti.h"

namespace tarvix {
namespace {

sigclass::Waveform Input(int type = kInputSine)
{
    RandomSource random;
    GeneratorSettings g;
    g.inputType = type;
    return GenerateInput(g, random).wave;
}

SystemSettings System(int type)
{
    SystemSettings s;
    s.systemType = type;
    return s;
}

TEST(TarvixSimulate, AmplifierScalesByItsGain)
{
    const sigclass::Waveform x = Input();
    SystemSettings s = System(kSystemAmplifier);
    SimulationResult r = Simulate(s, x, 12800, 12800);
    EXPECT_EQ(r.description, " thru Amplifier at 0dB");
    ASSERT_EQ(r.impulse.Length(), 11);
    EXPECT_EQ(r.impulse[1], 1.0);
    for (int i = 2; i <= 11; ++i) EXPECT_EQ(r.impulse[i], 0.0);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(r.response[i].re, 1.0);
    for (int i = 1; i <= 12800; ++i) ASSERT_EQ(r.output[i], x[i]);
    EXPECT_EQ(r.inputPeak, r.outputPeak);

    s.gainDb = -100;
    r = Simulate(s, x, 12800, 12800);
    EXPECT_NEAR(r.response[7].re, 0.00001, 1e-18);
    EXPECT_NEAR(r.outputPeak, r.inputPeak * 0.00001, 1e-9);
    EXPECT_FALSE(r.limited);
}

TEST(TarvixSimulate, DefaultResonatorMatchesItsDesign)
{
    const sigclass::Waveform x = Input();
    const SimulationResult r = Simulate(System(kSystemResonator), x, 12800, 12800);
    EXPECT_EQ(r.description, " thru Resonator(1000Hz,100Hz)");
    sigclass::LTISystem reference = sigclass::Resonator(1000.0 / 12800, 100.0 / 12800);
    for (int i = 1; i <= 12800; ++i) ASSERT_DOUBLE_EQ(r.output[i], reference.Process(x[i])) << i;
    EXPECT_DOUBLE_EQ(abs(r.response[78]), abs(reference.Response(0.078)));
    EXPECT_DOUBLE_EQ(r.response.Period(), 12.8);  // bins of fs / 1000 Hz
    EXPECT_GE(r.impulse.Length(), 13);
    EXPECT_LE(r.impulse.Length(), 1001);
    EXPECT_DOUBLE_EQ(r.impulse.Rate(), 12800.0);
    // Gain 1 at 0 Hz, much more at its centre frequency.
    EXPECT_NEAR(abs(r.response[0]), 1.0, 1e-9);
    EXPECT_GT(abs(r.response[78]), 5.0);
}

TEST(TarvixSimulate, ImpulseResponseStopsWhenItHasDecayed)
{
    const sigclass::Waveform x = Input(kInputPulse);
    SystemSettings wide = System(kSystemResonator);
    wide.resonatorBandwidth = 2000;
    const SimulationResult quick = Simulate(wide, x, 12800, 12800);
    EXPECT_LT(quick.impulse.Length(), 1001);
    const int n = quick.impulse.Length();
    EXPECT_LT(std::fabs(quick.impulse[n]), 0.001);
    EXPECT_LT(std::fabs(quick.impulse[n - 1] - quick.impulse[n]), 0.001);

    SystemSettings narrow = System(kSystemResonator);
    narrow.resonatorBandwidth = 1;
    EXPECT_EQ(Simulate(narrow, x, 12800, 12800).impulse.Length(), 1001);
}

TEST(TarvixSimulate, DescriptionsOfTheDesignedSystems)
{
    const sigclass::Waveform x = Input();
    struct Case {
        int type;
        const char* description;
    };
    const Case cases[] = {
        {kSystemLowPass, " thru Low-pass at 500Hz"},
        {kSystemBandPass, " thru Band-pass between 500 and 2000Hz"},
        {kSystemHighPass, " thru High-pass at 2000Hz"},
        {kSystemVocalTract, " thru Vowel(500Hz,1500Hz,2500Hz)"},
        {kSystemUserDesigned, " thru User System(y[n]=x[n])"},
    };
    for (const Case& c : cases) {
        const SimulationResult r = Simulate(System(c.type), x, 12800, 12800);
        EXPECT_EQ(r.description, c.description);
        EXPECT_GT(r.outputPeak, 0.0) << c.description;
        EXPECT_FALSE(r.limited) << c.description;
    }
    // The low-pass passes its pass band and stops well above its cut-off.
    const SimulationResult low = Simulate(System(kSystemLowPass), x, 12800, 12800);
    EXPECT_NEAR(abs(low.response[10]), 1.0, 0.01);
    EXPECT_LT(abs(low.response[200]), 1e-3);
    // The vocal tract is the product of its three resonators.
    const SimulationResult tract = Simulate(System(kSystemVocalTract), x, 12800, 12800);
    const double f = 0.1;
    const double expected = abs(sigclass::Resonator(500.0 / 12800, 60.0 / 12800).Response(f)) *
                            abs(sigclass::Resonator(1500.0 / 12800, 90.0 / 12800).Response(f)) *
                            abs(sigclass::Resonator(2500.0 / 12800, 120.0 / 12800).Response(f));
    EXPECT_NEAR(abs(tract.response[100]), expected, 1e-9 * expected);
}

TEST(TarvixSimulate, DefaultUserSystemPassesTheInput)
{
    const sigclass::Waveform x = Input();
    const SimulationResult r = Simulate(System(kSystemUserDesigned), x, 12800, 12800);
    for (int i = 1; i <= 12800; ++i) ASSERT_EQ(r.output[i], x[i]);
    ASSERT_EQ(r.impulse.Length(), 13);
    EXPECT_EQ(r.impulse[1], 1.0);
    for (int i = 2; i <= 13; ++i) EXPECT_EQ(r.impulse[i], 0.0);
}

TEST(TarvixSimulate, UnstableUserSystemIsHeldAtTheLimit)
{
    const sigclass::Waveform x = Input();
    SystemSettings s = System(kSystemUserDesigned);
    s.yCoef[0] = 2.0;  // y[n] = x[n] + 2 y[n-1]
    const SimulationResult r = Simulate(s, x, 12800, 12800);
    EXPECT_TRUE(r.limited);
    EXPECT_EQ(r.impulse.Length(), 1001);
    EXPECT_EQ(r.impulse[1001], kOutputLimit);
    for (int i = 1; i <= 12800; ++i) {
        ASSERT_TRUE(std::isfinite(r.output[i])) << i;
        ASSERT_LE(std::fabs(r.output[i]), kOutputLimit) << i;
    }
    EXPECT_EQ(std::fabs(r.output[12800]), kOutputLimit);  // still held at the end
    EXPECT_EQ(r.outputPeak, kOutputLimit);
}

TEST(TarvixSimulate, UnstableDesignsStayFinite)
{
    const sigclass::Waveform x = Input();
    SystemSettings s = System(kSystemBandPass);
    s.lowCutoff = 2000;  // low edge above the high edge: poles outside the unit circle
    s.highCutoff = 500;
    const SimulationResult r = Simulate(s, x, 12800, 12800);
    for (int i = 1; i <= 12800; ++i) ASSERT_TRUE(std::isfinite(r.output[i])) << i;
    for (int i = 1; i <= r.impulse.Length(); ++i) ASSERT_TRUE(std::isfinite(r.impulse[i])) << i;
    EXPECT_TRUE(std::isfinite(r.outputPeak));
    EXPECT_TRUE(r.limited);
}

TEST(TarvixSimulate, UnstableDesignsAreHeldAtTheLimit)
{
    // Band edges reversed, and cut-offs above half of an 8 kHz rate: poles outside the unit circle.
    struct Case {
        const char* what;
        int type, low, high, rate;
    };
    const Case cases[] = {
        {"band-pass 2000/500 at 12800 Hz", kSystemBandPass, 2000, 500, 12800},
        {"low-pass 5000 at 8000 Hz", kSystemLowPass, 5000, 0, 8000},
        {"high-pass 5000 at 8000 Hz", kSystemHighPass, 0, 5000, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sigclass::Waveform x(c.rate, c.rate);
        for (int i = 1; i <= c.rate; ++i) x[i] = 10000 * std::sin(i * 0.3);
        SystemSettings s = System(c.type);
        s.lowCutoff = c.low;
        s.highCutoff = c.high;
        const SimulationResult r = Simulate(s, x, c.rate, c.rate);
        EXPECT_TRUE(r.limited);
        EXPECT_EQ(r.outputPeak, kOutputLimit);
        int held = 0;
        for (int i = 1; i <= c.rate; ++i) {
            ASSERT_LE(std::fabs(r.output[i]), kOutputLimit) << i;
            if (std::fabs(r.output[i]) == kOutputLimit) ++held;
        }
        EXPECT_GT(held, c.rate / 2);
        for (int i = 2; i <= r.impulse.Length(); ++i) ASSERT_LE(std::fabs(r.impulse[i]), kOutputLimit) << i;
    }
}

TEST(TarvixSimulate, CutOffsBelowHalfTheRateGiveSaneOutput)
{
    // Filters the dialogs accept for an 8 kHz file: the output stays within the limit, the
    // peak pane's text within the room made for it, and the saved samples within +-32000 with the
    // peak at 32000.
    const int rate = 8000, n = 2000;
    sigclass::Waveform x(n, rate);
    for (int i = 1; i <= n; ++i) x[i] = i % 40 == 0 ? 20000.0 : 3000 * std::sin(i * 1.7);
    const size_t room = PeakPaneText("Output", kLargestPeakShown).size();
    auto check = [&](const SystemSettings& s) {
        const SimulationResult r = Simulate(s, x, n, rate);
        ASSERT_LE(r.outputPeak, kOutputLimit) << r.description;
        ASSERT_LE(PeakPaneText("Output", r.outputPeak).size(), room) << r.description;
        if (r.outputPeak == 0.0) return;
        int largest = 0;
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(std::isfinite(r.output[i])) << r.description << " " << i;
            largest = std::max(largest, std::abs(int(ScaledSample(r.output[i], 32000.0 / r.outputPeak))));
        }
        ASSERT_LE(largest, 32000) << r.description;
        ASSERT_GE(largest, 31999) << r.description;
    };
    // Every 13th cut-off, and every one of the last hundred below half the rate, where the
    // designs come near the edge of stability.
    for (int f = 1; f < rate / 2; f += f < rate / 2 - 100 ? 13 : 1) {
        SystemSettings low = System(kSystemLowPass), high = System(kSystemHighPass);
        low.lowCutoff = f;
        high.highCutoff = f;
        check(low);
        check(high);
    }
    for (int lo = 1; lo < rate / 2; lo += 199)
        for (int hi = 3999; hi >= 1; hi -= 211) {
            SystemSettings band = System(kSystemBandPass);
            band.lowCutoff = lo;
            band.highCutoff = hi;
            check(band);
        }
}

TEST(TarvixPeakText, LargeAndMeaninglessPeaksStayReadable)
{
    struct Case {
        double peak;
        const char* text;
    };
    const Case cases[] = {{1000000.0, "Output Peak=1000000"},      {9999999999.9, "Output Peak=9999999999"},
                          {3.0e307, "Output Peak=9999999999"},     {INFINITY, "Output Peak=9999999999"},
                          {-INFINITY, "Output Peak=-9999999999"},  {NAN, "Output Peak=0"},
                          {42.9, "Output Peak=42"}};
    for (const Case& c : cases) EXPECT_EQ(PeakPaneText("Output", c.peak), c.text) << c.peak;
}

TEST(TarvixSimulate, EmptyInputHasNoPeaks)
{
    const sigclass::Waveform x(0, 12800);
    const SimulationResult r = Simulate(System(kSystemResonator), x, 0, 12800);
    EXPECT_EQ(r.inputPeak, 0.0);
    EXPECT_EQ(r.outputPeak, 0.0);
}

TEST(TarvixUserDescription, TermsAndDescriptions)
{
    struct Term {
        double a;
        const char* name;
        bool first;
        const char* text;
    };
    const Term terms[] = {
        {0, "x[n]", true, ""},        {1, "x[n]", true, "x[n]"},         {1, "y[n-1]", false, "+y[n-1]"},
        {-1, "x[n-1]", false, "-x[n-1]"}, {-1, "x[n]", true, "-x[n]"},   {0.5, "x[n]", true, "0.5*x[n]"},
        {0.9, "y[n-1]", false, "+0.9*y[n-1]"}, {-0.25, "y[n-2]", true, "-0.25*y[n-2]"},
        {1e-7, "x[n]", false, "+1e-07*x[n]"}, {1234567, "x[n]", true, "1.23457e+06*x[n]"},
    };
    for (const Term& t : terms) EXPECT_EQ(FormatTerm(t.a, t.name, t.first), t.text) << t.a;

    struct Description {
        double x[4];
        double y[3];
        const char* text;
    };
    const Description descriptions[] = {
        {{1, 0, 0, 0}, {0.9, 0, 0}, " thru User System(y[n]=x[n]+0.9*y[n-1])"},
        {{0.5, -1, 0, 0}, {0, 0, 0}, " thru User System(y[n]=0.5*x[n]-x[n-1])"},
        {{0, 0, 0, 0}, {0, -0.25, 0}, " thru User System(y[n]=-0.25*y[n-2])"},
        {{0, 0, 0, 0}, {0, 0, 0}, " thru User System(y[n]=)"},
    };
    for (const Description& d : descriptions) EXPECT_EQ(UserSystemDescription(d.x, d.y), d.text);
}

}  // namespace
}  // namespace tarvix
