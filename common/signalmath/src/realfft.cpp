#include "signalmath/realfft.h"

#include "ffttables.h"
#include "signalmath/complexfft.h"

#include <cassert>
#include <cstddef>

namespace signalmath {

namespace {

// Splits the n-point complex transform of the interleaved even/odd samples into the spectrum
// of the 2n real samples (c2 = -0.5), or merges a packed spectrum back (c2 = +0.5); point k and
// point n - k are handled together. wiSign conjugates the factors for the inverse direction.
void separateOrMerge(float* v, std::size_t n, double c2, double wiSign, const double* tw)
{
    constexpr double c1 = 0.5;
    for (std::size_t k = 1; k < n / 2; ++k) {
        float* lo = v + 2 * k;        // point k
        float* hi = v + 2 * (n - k);  // point n - k
        const double wr = tw[2 * (k - 1)];
        const double wi = wiSign * tw[2 * (k - 1) + 1];
        const double h1r = c1 * (lo[0] + hi[0]);
        const double h1i = c1 * (lo[1] - hi[1]);
        const double h2r = -c2 * (lo[1] + hi[1]);
        const double h2i = c2 * (lo[0] - hi[0]);
        lo[0] = static_cast<float>(h1r + wr * h2r - wi * h2i);
        lo[1] = static_cast<float>(h1i + wr * h2i + wi * h2r);
        hi[0] = static_cast<float>(h1r - wr * h2r + wi * h2i);
        hi[1] = static_cast<float>(-h1i + wr * h2i + wi * h2r);
    }
}

}  // namespace

void RealFft(float* values, int n, int sign)
{
    assert(n >= 1 && (n & (n - 1)) == 0 && "RealFft: n must be a power of two");
    assert((sign == 1 || sign == -1) && "RealFft: sign must be +1 or -1");
    const auto un = static_cast<std::size_t>(n);
    const double* twiddles = detail::realFftTables(n).twiddles.data();
    if (sign > 0) {
        ComplexFft(values, n, 1);
        separateOrMerge(values, un, -0.5, 1.0, twiddles);
        const float h1r = values[0];
        values[0] = h1r + values[1];
        values[1] = h1r - values[1];
    } else {
        separateOrMerge(values, un, 0.5, -1.0, twiddles);
        const float h1r = values[0];
        values[0] = static_cast<float>(0.5 * (h1r + values[1]));
        values[1] = static_cast<float>(0.5 * (h1r - values[1]));
        ComplexFft(values, n, -1);
    }
}

}  // namespace signalmath
