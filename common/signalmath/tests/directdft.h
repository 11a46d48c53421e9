#pragma once
// Reference transforms for the FFT tests: the DFT summed directly in double precision, and
// random test signals.

#include <cmath>
#include <complex>
#include <cstddef>
#include <random>
#include <vector>

namespace signalmath::testing {

// X_k = sum_j x_j exp(sign 2 pi i j k / N), for the requested bins only (a full DFT of the
// largest sizes would dominate the test time, so large sizes check a spread of bins).
inline std::vector<std::complex<double>> directDft(const std::vector<std::complex<double>>& x,
                                                   int sign, const std::vector<std::size_t>& bins)
{
    const std::size_t n = x.size();
    std::vector<double> cosTable(n), sinTable(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        cosTable[i] = std::cos(angle);
        sinTable[i] = sign * std::sin(angle);
    }
    std::vector<std::complex<double>> out;
    for (std::size_t k : bins) {
        double re = 0.0, im = 0.0;
        std::size_t phase = 0;  // j * k mod n
        for (std::size_t j = 0; j < n; ++j) {
            re += x[j].real() * cosTable[phase] - x[j].imag() * sinTable[phase];
            im += x[j].real() * sinTable[phase] + x[j].imag() * cosTable[phase];
            phase += k;
            if (phase >= n)
                phase -= n;
        }
        out.emplace_back(re, im);
    }
    return out;
}

// Every bin up to 2048 points; above that about 1500 bins spread over the whole range,
// including both ends.
inline std::vector<std::size_t> binsToCheck(std::size_t n)
{
    std::vector<std::size_t> bins;
    const std::size_t stride = n <= 2048 ? 1 : n / 1024 + 1;
    for (std::size_t k = 0; k < n; k += stride)
        bins.push_back(k);
    for (std::size_t k = n > 512 ? n - 512 : 0; k < n; ++k)
        if (bins.back() < k)
            bins.push_back(k);
    return bins;
}

inline std::vector<float> randomFloats(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (float& v : values)
        v = uniform(generator);
    return values;
}

inline double l2Norm(const std::vector<float>& values)
{
    double sum = 0.0;
    for (float v : values)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum);
}

// Allowed error of a single-precision transform of N points, relative to the input's L2 norm.
inline double singlePrecisionTolerance(std::size_t n)
{
    return 2e-7 * (std::log2(static_cast<double>(n)) + 1.0);
}

}  // namespace signalmath::testing
