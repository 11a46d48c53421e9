/*
 * Tests RealFft against the directly summed DFT in both directions, on signals whose spectrum is
 * known in advance, and bit for bit against the recurrence form. The transform works in place, so
 * each test derives its expected values and tolerance from the input before the call. The size n
 * counts complex points, so the buffers hold 2n floats.
 */
#include "signalmath/realfft.h"

#include "directdft.h"
#include "exactness.h"
#include "recurrencefft.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

namespace signalmath {
namespace {

using namespace signalmath::testing;

// The packed layout's bin k (0 .. n) as a complex value.
std::complex<double> packedBin(const std::vector<float>& packed, std::size_t k, std::size_t n)
{
    if (k == 0)
        return packed[0];
    // Bins 0 and n of a real signal have no imaginary part, so the two share the first pair of
    // floats, bin n in the second.
    if (k == n)
        return packed[1];
    return {packed[2 * k], packed[2 * k + 1]};
}

// Reference values, forward: 2n random real samples against the direct DFT with kernel
// exp(+2 pi i j k / 2n), in the packed layout, for 2 .. 16384 real values.
TEST(RealFft, ForwardMatchesDirectDftInPackedLayout)
{
    for (int n = 1; n <= 8192; n *= 2) {
        SCOPED_TRACE(::testing::Message() << "real values = " << 2 * n);
        const auto un = static_cast<std::size_t>(n);
        std::vector<float> values = randomFloats(2 * un, 2000u + n);
        std::vector<std::complex<double>> x(values.begin(), values.end());
        std::vector<std::size_t> bins;
        // The packed result stops at bin n; the bins above it are conjugates of those below and
        // are not stored.
        for (std::size_t k : binsToCheck(2 * un))
            if (k <= un)
                bins.push_back(k);
        // Above 2048 points the bins are strided and can step over n: with 4096 real values the
        // stride is 5, which misses 2048. Nyquist has its own slot and is added by hand.
        if (bins.back() != un)
            bins.push_back(un);
        const auto expected = directDft(x, 1, bins);
        const double allowed = singlePrecisionTolerance(2 * un) * l2Norm(values);

        RealFft(values.data(), n, 1);

        double worst = 0.0;
        for (std::size_t b = 0; b < bins.size(); ++b)
            worst = std::max(worst, std::abs(packedBin(values, bins[b], un) - expected[b]));
        EXPECT_LE(worst, allowed);
    }
}

// Reference values, inverse: a random packed spectrum stands for the Hermitian spectrum of 2n
// bins; the inverse gives n times the real sequence, that is half the direct DFT with kernel
// exp(-2 pi i j k / 2n).
TEST(RealFft, InverseMatchesDirectDftOfTheHermitianSpectrum)
{
    for (int n = 1; n <= 8192; n *= 2) {
        SCOPED_TRACE(::testing::Message() << "real values = " << 2 * n);
        const auto un = static_cast<std::size_t>(n);
        std::vector<float> values = randomFloats(2 * un, 3000u + n);
        std::vector<std::complex<double>> spectrum(2 * un);
        spectrum[0] = values[0];
        spectrum[un] = values[1];
        for (std::size_t k = 1; k < un; ++k) {
            spectrum[k] = {values[2 * k], values[2 * k + 1]};
            // Mirroring each bin as its conjugate makes the direct sum real, so only its real part
            // is compared below.
            spectrum[2 * un - k] = std::conj(spectrum[k]);
        }
        // Here the indices are output samples, not frequencies, so the whole range of 2n is used.
        const std::vector<std::size_t> bins = binsToCheck(2 * un);
        const auto expected = directDft(spectrum, -1, bins);
        const double allowed = singlePrecisionTolerance(2 * un) * l2Norm(values);

        RealFft(values.data(), n, -1);

        double worst = 0.0;
        for (std::size_t b = 0; b < bins.size(); ++b)
            worst = std::max(worst, std::abs(values[bins[b]] - 0.5 * expected[b].real()));
        EXPECT_LE(worst, allowed);
    }
}

TEST(RealFft, ConstantGivesDcOnlyAndInverseGivesNTimesIt)
{
    for (int n : {1, 2, 64, 4096}) {
        SCOPED_TRACE(n);
        const float c = 0.75f;
        std::vector<float> values(2 * static_cast<std::size_t>(n), c);
        RealFft(values.data(), n, 1);
        EXPECT_NEAR(values[0], 2.0 * n * c, 1e-6 * n);
        for (std::size_t i = 1; i < values.size(); ++i)
            ASSERT_NEAR(values[i], 0.0, 1e-6 * n) << "value " << i;

        // Runs on the spectrum the forward call left in place. For n = 64 the first slot holds 128
        // x 0.75 = 96, and the inverse halves it to 48, which is 64 x 0.75.
        RealFft(values.data(), n, -1);
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_NEAR(values[i], n * c, 1e-5 * n) << "value " << i;
    }
}

TEST(RealFft, AlternatingGivesNyquistOnly)
{
    for (int n : {1, 2, 64, 4096}) {
        SCOPED_TRACE(n);
        std::vector<float> values(2 * static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = i % 2 == 0 ? 1.0f : -1.0f;
        RealFft(values.data(), n, 1);
        // The signs of the samples cancel those of the Nyquist kernel, so all 2n terms add up to
        // 2n, while in the DC sum they cancel in pairs.
        EXPECT_NEAR(values[1], 2.0 * n, 1e-6 * n);
        EXPECT_NEAR(values[0], 0.0, 1e-6 * n);
        for (std::size_t i = 2; i < values.size(); ++i)
            ASSERT_NEAR(values[i], 0.0, 1e-6 * n) << "value " << i;
    }
}

TEST(RealFft, ZeroInputGivesZeroInBothDirections)
{
    for (int sign : {1, -1}) {
        std::vector<float> values(2048, 0.0f);
        RealFft(values.data(), 1024, sign);
        // Equality takes -0 for +0, so this says nothing about the signs of the zeros.
        for (float v : values)
            ASSERT_EQ(v, 0.0f);
    }
}

TEST(RealFft, GivesExactlyTheFloatsOfTheRecurrenceForm)
{
    // At n = 1 and 2 the reference's split loop is empty, so these sizes test the complex
    // transform with the DC and Nyquist step alone.
    testing::expectSameFloatsAsRecurrenceForm(RealFft, testing::recurrenceRealFft,
                                              {1, 2, 4, 8, 16, 32, 64, 128, 1024, 8192}, 5000u);
}

}  // namespace
}  // namespace signalmath
