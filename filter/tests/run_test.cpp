#include "filter/design.h"
#include "filter/resonator.h"
#include "filter/response.h"
#include "filter/run.h"

#include "handbuilt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace {

// The cascade's response to x, computed independently from its coefficients with the
// direct-form-I difference equation of each section, y[t] = sum b_k x[t-k] - sum a_k y[t-k].
std::vector<double> referenceOutput(const filtercascade* c, std::vector<double> x)
{
    for (int i = 0; i < c->nsections; ++i) {
        const filtersection& s = c->sections[i];
        std::vector<double> y(x.size(), 0.0);
        for (std::size_t t = 0; t < x.size(); ++t) {
            double acc = 0.0;
            for (int k = 0; k < s.ncoef && static_cast<std::size_t>(k) <= t; ++k) {
                acc += s.num[k] * x[t - k];
                if (k > 0)
                    acc -= s.den[k] * y[t - k];
            }
            y[t] = acc;
        }
        x = y;
    }
    return x;
}

std::vector<filtercascade*> someDesigns()
{
    return {
        filterdesign(FILTER_LOWPASS, 8, 2000, 0, 44100),
        filterdesign(FILTER_HIGHPASS, 4, 1000, 0, 10000),
        filterdesign(FILTER_BANDPASS, 4, 40, 4000, 44100),
        filterdesign(FILTER_BANDSTOP, 2, 500, 800, 8000),
        filterresonator(1000, 100, 10000),
    };
}

TEST(FilterSample, ImpulseResponseFollowsTheCoefficients)
{
    for (filtercascade* c : someDesigns()) {
        ASSERT_NE(c, nullptr);
        std::vector<double> impulse(300, 0.0);
        impulse[0] = 1.0;
        const std::vector<double> expected = referenceOutput(c, impulse);
        for (std::size_t t = 0; t < impulse.size(); ++t) {
            const float got = filtersample(c, impulse[t]);
            ASSERT_NEAR(got, expected[t], 1e-6 * std::fabs(expected[t]) + 1e-9) << "sample " << t;
        }
        filterfree(c);
    }
}

// The filter that runs is the filter whose response is reported: the DTFT of the impulse
// response (long enough to have died away) matches filterresponse.
TEST(FilterSample, ImpulseResponseSpectrumMatchesReportedResponse)
{
    const double fs = 10000;
    filtercascade* c = filterdesign(FILTER_BANDPASS, 4, 1000, 2000, fs);
    ASSERT_NE(c, nullptr);
    std::vector<double> h(4000);
    for (std::size_t t = 0; t < h.size(); ++t)
        h[t] = filtersample(c, t == 0 ? 1.0 : 0.0);
    for (double f : {0.0, 700.0, 1000.0, 1440.0, 2000.0, 3000.0, 5000.0}) {
        std::complex<double> sum = 0.0;
        for (std::size_t t = 0; t < h.size(); ++t)
            sum += h[t] * std::polar(1.0, -2.0 * M_PI * f / fs * static_cast<double>(t));
        EXPECT_NEAR(std::abs(sum), filterresponse(c, f, fs), 1e-5) << f << " Hz";
    }
    filterfree(c);
}

std::vector<std::int16_t> testBlock(std::size_t n)
{
    std::vector<std::int16_t> samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = static_cast<std::int16_t>(
            12000 * std::sin(0.05 * static_cast<double>(i)) + 6000 * std::sin(0.9 * static_cast<double>(i)));
    return samples;
}

// filterblock gives the truncated per-sample outputs, in place or not, with the state carried
// from one call to the next, and filterclear starts the signal afresh.
TEST(FilterBlock, MatchesPerSampleFilteringAcrossCallsAndInPlace)
{
    const std::vector<std::int16_t> input = testBlock(1000);
    filtercascade* reference = filterdesign(FILTER_BANDPASS, 4, 300, 3000, 16000);
    filtercascade* c = filterdesign(FILTER_BANDPASS, 4, 300, 3000, 16000);
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(c, nullptr);
    std::vector<std::int16_t> expected(input.size());
    double expectedLargest = 0.0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const double y = std::trunc(filtersample(reference, input[i]));
        expected[i] = static_cast<std::int16_t>(y);
        expectedLargest = std::max(expectedLargest, std::fabs(y));
    }

    std::vector<std::int16_t> out(input.size());
    const double first = filterblock(c, input.data(), out.data(), 400);
    const double second = filterblock(c, input.data() + 400, out.data() + 400, 600);
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(out[i], expected[i], 1) << "sample " << i;  // float vs double rounding
    EXPECT_NEAR(std::max(first, second), expectedLargest, 1.0);
    EXPECT_GT(expectedLargest, 1000.0);

    filterclear(c);
    std::vector<std::int16_t> inPlace = input;
    filterblock(c, inPlace.data(), inPlace.data(), static_cast<int>(inPlace.size()));
    EXPECT_EQ(inPlace, out);

    filterfree(reference);
    filterfree(c);
}

// A one-section cascade y = gain * x.
filtercascade* gainCascade(double gain)
{
    return filter::testing::cascadeOfNumerators({{gain, 0.0, 0.0}});
}

// Outputs are truncated towards zero; outputs beyond the 16-bit range saturate (a wrap would
// turn an overshoot into a full-scale jump of the opposite sign), and the result still reports
// the unclipped peak.
TEST(FilterBlock, TruncatesAndSaturates)
{
    struct Case {
        double gain;
        std::int16_t in;
        std::int16_t out;
        double largest;
    };
    const Case cases[] = {
        {0.5, 3, 1, 1.0},
        {0.5, -3, -1, 1.0},
        {1.0, 32767, 32767, 32767.0},
        {1.0, -32768, -32768, 32768.0},
        {2.0, 20000, 32767, 40000.0},
        {2.0, -20000, -32768, 40000.0},
        {2.0, 16384, 32767, 32768.0},
        {1e12, 30000, 32767, 3e16},  // far outside any integer type
        {-1e12, 30000, -32768, 3e16},
        {NAN, 100, 0, 0.0},
    };
    for (const Case& k : cases) {
        filtercascade* c = gainCascade(k.gain);
        std::int16_t out = 12345;
        const double largest = filterblock(c, &k.in, &out, 1);
        EXPECT_EQ(out, k.out) << k.gain << " x " << k.in;
        EXPECT_DOUBLE_EQ(largest, k.largest) << k.gain << " x " << k.in;
        filterfree(c);
    }
}

TEST(FilterBlock, ZeroInputGivesZeroOutput)
{
    filtercascade* c = filterdesign(FILTER_LOWPASS, 8, 1000, 0, 8000);
    ASSERT_NE(c, nullptr);
    std::vector<std::int16_t> samples(256, 0);
    std::vector<std::int16_t> out(256, 7);
    EXPECT_EQ(filterblock(c, samples.data(), out.data(), 256), 0.0);
    EXPECT_EQ(out, samples);
    EXPECT_EQ(filterblock(c, samples.data(), out.data(), 0), 0.0);
    filterfree(c);
}

TEST(FilterClear, ZeroesEveryStateValue)
{
    filtercascade* c = filterdesign(FILTER_BANDSTOP, 6, 1000, 2000, 10000);
    ASSERT_NE(c, nullptr);
    for (int t = 0; t < 10; ++t)
        filtersample(c, 1000.0);
    filterclear(c);
    for (int i = 0; i < c->nsections; ++i)
        for (int k = 0; k <= c->sections[i].ncoef; ++k)
            EXPECT_EQ(c->sections[i].state[k], 0.0);
    filterfree(c);
}

}  // namespace
