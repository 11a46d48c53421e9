#include "signalmath/complexfft.h"
#include "signalmath/realfft.h"

#include "directdft.h"
#include "exactness.h"
#include "recurrencefft.h"

#include <gtest/gtest.h>

#include <complex>
#include <stdexcept>
#include <vector>

namespace signalmath {
namespace {

using namespace signalmath::testing;

std::vector<std::complex<double>> asComplex(const std::vector<float>& interleaved)
{
    std::vector<std::complex<double>> x(interleaved.size() / 2);
    for (std::size_t k = 0; k < x.size(); ++k)
        x[k] = {interleaved[2 * k], interleaved[2 * k + 1]};
    return x;
}

// Reference values: random data at every power of two, both kernel signs, against the DFT
// summed directly in double precision (no scaling, kernel exp(sign 2 pi i j k / n)).
TEST(ComplexFft, MatchesDirectDftAtEveryPowerOfTwo)
{
    for (int sign : {1, -1}) {
        for (int n = 1; n <= 16384; n *= 2) {
            SCOPED_TRACE(::testing::Message() << "n = " << n << ", sign = " << sign);
            std::vector<float> values = randomFloats(2 * static_cast<std::size_t>(n), 1000u + n);
            const std::vector<std::size_t> bins = binsToCheck(n);
            const auto expected = directDft(asComplex(values), sign, bins);
            const double allowed = singlePrecisionTolerance(n) * l2Norm(values);

            ComplexFft(values.data(), n, sign);

            double worst = 0.0;
            for (std::size_t b = 0; b < bins.size(); ++b) {
                const std::complex<double> got(values[2 * bins[b]], values[2 * bins[b] + 1]);
                worst = std::max(worst, std::abs(got - expected[b]));
            }
            EXPECT_LE(worst, allowed);
        }
    }
}

TEST(ComplexFft, ForwardThenInverseGivesNTimesTheInput)
{
    for (int n : {2, 8, 512, 4096}) {
        SCOPED_TRACE(n);
        const std::vector<float> original = randomFloats(2 * static_cast<std::size_t>(n), 7u);
        std::vector<float> values = original;
        ComplexFft(values.data(), n, 1);
        ComplexFft(values.data(), n, -1);
        const double allowed = 2.0 * singlePrecisionTolerance(n) * l2Norm(original) * n;
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_NEAR(values[i], n * original[i], allowed) << "value " << i;
    }
}

TEST(ComplexFft, SinglePointIsLeftUnchanged)
{
    for (int sign : {1, -1}) {
        float point[2] = {0.25f, -3.5f};
        ComplexFft(point, 1, sign);
        EXPECT_EQ(point[0], 0.25f);
        EXPECT_EQ(point[1], -3.5f);
    }
}

// Zero input: the transform of silence is exactly silence.
TEST(ComplexFft, ZeroInputGivesZeroOutput)
{
    std::vector<float> values(2 * 1024, 0.0f);
    ComplexFft(values.data(), 1024, 1);
    for (float v : values)
        ASSERT_EQ(v, 0.0f);
}

// The kernel sign shows in a unit impulse at point 1: X_k = exp(sign 2 pi i k / n).
TEST(ComplexFft, KernelSignOfAnImpulse)
{
    constexpr int n = 8;
    for (int sign : {1, -1}) {
        std::vector<float> values(2 * n, 0.0f);
        values[2] = 1.0f;
        ComplexFft(values.data(), n, sign);
        EXPECT_NEAR(values[2 * 2], 0.0, 1e-6);           // X_2 = exp(sign i pi / 2)
        EXPECT_NEAR(values[2 * 2 + 1], sign * 1.0, 1e-6);
    }
}

// The fast form keeps the classic method's arithmetic: every float equals that of the
// recurrence form (bit reversal, factor recurrences, double products rounded to float).
TEST(ComplexFft, GivesExactlyTheFloatsOfTheRecurrenceForm)
{
    testing::expectSameFloatsAsRecurrenceForm(ComplexFft, testing::recurrenceComplexFft,
                                              {2, 4, 8, 16, 32, 64, 128, 256, 2048, 8192, 16384}, 4000u);
}

// Signed zeros: both transforms, both directions, vectorised and portable kernels give the
// recurrence form's zero signs, which depend on every factor being exactly the recurrence's
// (a sine of +0, not -0) and on no product by 1 or 0 being skipped.
TEST(ComplexFft, KeepsTheSignsOfZeroOfTheRecurrenceForm)
{
    testing::expectSameFloatsAsRecurrenceForm(ComplexFft, testing::recurrenceComplexFft,
                                              {2, 4, 8, 16, 32, 64, 128, 1024, 4096}, 6000u,
                                              testing::signedZeros);
    testing::expectSameFloatsAsRecurrenceForm(RealFft, testing::recurrenceRealFft,
                                              {1, 2, 4, 8, 16, 32, 64, 128, 1024, 4096}, 7000u,
                                              testing::signedZeros);
}

// Bad parameters: sizes that are not powers of two and signs other than +1 and -1 are refused
// before any value is touched, for both transforms.
TEST(ComplexFft, BadParametersThrowAndLeaveTheDataAlone)
{
    struct Case {
        int n, sign;
    };
    const Case cases[] = {{0, 1}, {-4, 1}, {3, 1}, {12, -1}, {1000, 1}, {8, 0}, {8, 2}, {8, -3}};
    for (const Case& c : cases) {
        std::vector<float> values(2 * 1024, 0.5f);
        EXPECT_THROW(ComplexFft(values.data(), c.n, c.sign), std::invalid_argument)
            << c.n << ", " << c.sign;
        EXPECT_THROW(RealFft(values.data(), c.n, c.sign), std::invalid_argument)
            << c.n << ", " << c.sign;
        EXPECT_EQ(values, std::vector<float>(2 * 1024, 0.5f));
    }
}

}  // namespace
}  // namespace signalmath
