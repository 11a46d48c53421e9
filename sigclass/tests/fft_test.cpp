#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sigclass/fft.h"

using namespace sigclass;

namespace {

TEST(FFT, IntegerHelpers) {
    const int ins[] = {-3, 0, 1, 2, 3, 5, 8, 1024, 1025};
    const int logs[] = {0, 0, 0, 1, 2, 3, 3, 10, 11};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Log2Ceil(ins[i]), logs[i]) << ins[i];
    EXPECT_EQ(Pow2(-1), 1);
    EXPECT_EQ(Pow2(0), 1);
    EXPECT_EQ(Pow2(10), 1024);
    const auto t8 = BitReverseTable(8);
    EXPECT_EQ(std::vector<int>(t8.get(), t8.get() + 8), (std::vector<int>{0, 4, 2, 6, 1, 5, 3, 7}));
    const auto t6 = BitReverseTable(6);
    EXPECT_EQ(std::vector<int>(t6.get(), t6.get() + 6), (std::vector<int>{0, 4, 2, 6, 1, 5}));
    Complex a(1, 0), b(0, 1);
    Butterfly(a, b, Complex(0, 1));  // t = -1
    EXPECT_EQ(a.re, 0.0);
    EXPECT_EQ(b.re, 2.0);
}

ComplexWaveform FromReals(std::initializer_list<double> v, double rate) {
    ComplexWaveform x(static_cast<int>(v.size()), rate);
    int i = 1;
    for (double s : v) x[i++] = Complex(s, 0);
    return x;
}

TEST(FFT, SmallTransforms) {
    const Spectrum impulse = FFT(FromReals({1, 0, 0, 0}, 4.0));
    ASSERT_EQ(impulse.Length(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(impulse[k].re, 0.25, 1e-15);
        EXPECT_NEAR(impulse[k].im, 0.0, 1e-15);
    }
    const ComplexWaveform back = IFFT(impulse);
    EXPECT_DOUBLE_EQ(back.Rate(), 4.0);
    for (int n = 1; n <= 4; ++n) EXPECT_NEAR(back[n].re, n == 1 ? 1.0 : 0.0, 1e-15);

    const Spectrum sine = FFT(FromReals({0, 1, 0, -1}, 4.0));
    const double im[] = {0, -0.5, 0, 0.5};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(sine[k].re, 0.0, 1e-15);
        EXPECT_NEAR(sine[k].im, im[k], 1e-15);
    }
}

TEST(FFT, PadsScalesAndInverts) {
    // 1000 samples of a constant at 10000 Hz: 1024 bins 9.765625 Hz apart, scaled by 1/1000.
    ComplexWaveform x(1000, 10000.0);
    for (int n = 1; n <= 1000; ++n) x[n] = Complex(2.0, 0);
    const Spectrum X = FFT(x);
    EXPECT_EQ(X.Length(), 1024);
    EXPECT_EQ(X.First(), 0);
    EXPECT_DOUBLE_EQ(X.Period(), 9.765625);
    EXPECT_NEAR(X[0].re, 2.0, 1e-12);
    const ComplexWaveform y = IFFT(X);
    EXPECT_DOUBLE_EQ(y.Rate(), 10000.0);
    // The zero-padded input times N / L.
    EXPECT_NEAR(y[1].re, 2.0 * 1024 / 1000, 1e-9);
    EXPECT_NEAR(y[1000].re, 2.0 * 1024 / 1000, 1e-9);
    EXPECT_NEAR(y[1001].re, 0.0, 1e-9);

    // A round trip of a power-of-two length against a direct sum.
    ComplexWaveform r(64, 8000.0);
    for (int n = 1; n <= 64; ++n) r[n] = Complex(std::sin(n * 0.7) + 0.1 * n, std::cos(n * 1.3));
    const Spectrum R = FFT(r);
    for (int k : {0, 5, 31, 63}) {
        Complex sum(0, 0);
        for (int n = 0; n < 64; ++n) sum += r[n + 1] * exp(Complex(0, -2 * M_PI * k * n / 64));
        EXPECT_NEAR(R[k].re, sum.re / 64, 1e-12);
        EXPECT_NEAR(R[k].im, sum.im / 64, 1e-12);
    }
    const ComplexWaveform rr = IFFT(R);
    for (int n = 1; n <= 64; ++n) {
        EXPECT_NEAR(rr[n].re, r[n].re, 1e-12);
        EXPECT_NEAR(rr[n].im, r[n].im, 1e-12);
    }
}

TEST(FFT, EmptyInputGivesOneZeroBin) {
    const Spectrum X = FFT(ComplexWaveform(0, 8000.0));
    EXPECT_EQ(X.Length(), 1);
    EXPECT_EQ(X[0].re, 0.0);
    EXPECT_EQ(X[0].im, 0.0);
    // An inverse of a length that is not a power of two runs without harm.
    EXPECT_EQ(IFFT(Spectrum(6, 1.0)).Length(), 6);
}

}  // namespace
