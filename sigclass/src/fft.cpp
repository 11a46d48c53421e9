#include "sigclass/fft.h"

#include <numbers>

namespace sigclass {

int Log2Ceil(int n) {
    int k = 0;
    long long reach = 1;
    while (reach < n) {
        reach *= 2;
        ++k;
    }
    return k;
}

int Pow2(int k) { return k <= 0 ? 1 : 1 << k; }

std::unique_ptr<int[]> BitReverseTable(int n) {
    const int bits = Log2Ceil(n);
    auto table = std::make_unique<int[]>(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
        table[i] = r;
    }
    return table;
}

void Butterfly(Complex& a, Complex& b, const Complex& w) {
    const Complex t = b * w;
    b = a - t;
    a = a + t;
}

Spectrum FFT(const ComplexWaveform& x) {
    const int L = x.Length();
    const int N = Pow2(Log2Ceil(L));
    Spectrum X(N, N / x.Rate());
    if (L == 0) return X;  // one zero bin: there is nothing to scale by
    const auto rev = BitReverseTable(N);
    for (int k = 0; k < N; ++k) X[rev[k]] = x[k + 1];  // reads 0 past the input's end
    Complex* bins = X.Data();
    for (int h = 1; h < N; h *= 2) {
        for (int i = 0; i < h; ++i) {
            const Complex w = exp(Complex(0.0, -std::numbers::pi * i / h));
            for (int k = i; k < N; k += 2 * h) Butterfly(bins[k], bins[k + h], w);
        }
    }
    const Complex scale(L, 0.0);
    for (int k = 0; k < N; ++k) bins[k] /= scale;
    return X;
}

ComplexWaveform IFFT(const Spectrum& X) {
    const int L = X.Length();
    ComplexWaveform y(L, L * X.Period());
    const auto rev = BitReverseTable(L);
    for (int k = 0; k < L; ++k) y[k + 1] = X[rev[k]];
    for (int h = 1; h < L; h *= 2) {
        for (int i = 0; i < h; ++i) {
            const Complex w = exp(Complex(0.0, std::numbers::pi * i / h));
            for (int k = i + 1; k <= L; k += 2 * h) Butterfly(y[k], y[k + h], w);
        }
    }
    return y;
}

}  // namespace sigclass
