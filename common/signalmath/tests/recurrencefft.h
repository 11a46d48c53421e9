/*
 * Two in-place transforms whose output bits serve as the expected values. The real one is built on
 * the complex one: with sign 1 it transforms first and then splits the spectrum, otherwise it
 * merges first and transforms last. The point count must be a power of two and the sign 1 or -1.
 */
#pragma once
// Straightforward forms of the two transforms, with the twiddle recurrences run inside the
// loops and 1-based value numbering, as the method is classically written. The library's
// table-driven, reordered and vectorised forms must give exactly the same floats.

#include <cmath>
#include <utility>

namespace signalmath::testing {

inline void recurrenceComplexFft(float* data, int nn, int isign)
{
    auto v = [data](long i) -> float& { return data[i - 1]; };
    const long n = 2L * nn;
    long j = 1;
    // Bit-reversal reordering: j follows i with its bits mirrored, and j > i makes each pair swap
    // just once. For nn = 4, j runs 1, 5, 3, 7, so only the pairs at 3 and 5 change places.
    for (long i = 1; i < n; i += 2) {
        if (j > i) {
            std::swap(v(j), v(i));
            std::swap(v(j + 1), v(i + 1));
        }
        long m = nn;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    long mmax = 2;
    while (n > mmax) {
        const long istep = 2 * mmax;
        const double theta = 6.28318530717959 / (isign * mmax);
        double wtemp = std::sin(0.5 * theta);
        // Equals cos(theta) - 1, but keeps its precision at small angles, where subtracting 1 from
        // the cosine would lose digits.
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (long m = 1; m < mmax; m += 2) {
            for (long i = m; i <= n; i += istep) {
                j = i + mmax;
                // The products are formed in double and rounded to float before the sums; rounding
                // elsewhere would change the result's last bits.
                const auto tempr = static_cast<float>(wr * v(j) - wi * v(j + 1));
                const auto tempi = static_cast<float>(wr * v(j + 1) + wi * v(j));
                v(j) = v(i) - tempr;
                v(j + 1) = v(i + 1) - tempi;
                v(i) += tempr;
                v(i + 1) += tempi;
            }
            wtemp = wr;
            // wtemp keeps the old wr, which the update of wi still needs.
            wr = wtemp * wpr - wi * wpi + wr;
            wi = wi * wpr + wtemp * wpi + wi;
        }
        mmax = istep;
    }
}

inline void recurrenceRealFft(float* data, int n, int isign)
{
    auto v = [data](long i) -> float& { return data[i - 1]; };
    double theta = 3.141592653589793 / n;
    const double c1 = 0.5;
    double c2;
    if (isign == 1) {
        c2 = -0.5;
        recurrenceComplexFft(data, n, 1);
    } else {
        c2 = 0.5;
        theta = -theta;
    }
    double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0 + wpr, wi = wpi;
    // Pair 0 holds DC and Nyquist and is handled after the loop. The point at n / 2 would pair
    // with itself and come out unchanged, so the loop stops before it.
    for (long k = 1; k < n / 2; ++k) {
        const long i1 = 2 * k + 1, i2 = i1 + 1, i3 = 2L * n + 1 - 2 * k, i4 = i3 + 1;
        const double h1r = c1 * (v(i1) + v(i3));
        const double h1i = c1 * (v(i2) - v(i4));
        const double h2r = -c2 * (v(i2) + v(i4));
        const double h2i = c2 * (v(i1) - v(i3));
        v(i1) = static_cast<float>(h1r + wr * h2r - wi * h2i);
        v(i2) = static_cast<float>(h1i + wr * h2i + wi * h2r);
        v(i3) = static_cast<float>(h1r - wr * h2r + wi * h2i);
        v(i4) = static_cast<float>(-h1i + wr * h2i + wi * h2r);
        wtemp = wr;
        wr = wtemp * wpr - wi * wpi + wr;
        wi = wi * wpr + wtemp * wpi + wi;
    }
    const float h1r = v(1);
    if (isign == 1) {
        v(1) = h1r + v(2);
        v(2) = h1r - v(2);
    } else {
        v(1) = static_cast<float>(c1 * (h1r + v(2)));
        v(2) = static_cast<float>(c1 * (h1r - v(2)));
        recurrenceComplexFft(data, n, -1);
    }
}

}  // namespace signalmath::testing
