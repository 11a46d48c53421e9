#include "signalmath/realfft.h"

#include "fftkernels.h"
#include "ffttables.h"
#include "signalmath/complexfft.h"

#include <cstddef>

namespace signalmath {

// The 2n real values are treated as n complex points (even samples real, odd imaginary); the
// split step separates the transforms of the two interleaved halves and combines them, or,
// for the inverse, merges the packed spectrum back before the inverse complex transform.
void RealFft(float* values, int n, int sign)
{
    detail::checkTransformArguments("RealFft", n, sign);
    const auto un = static_cast<std::size_t>(n);
    const detail::RealFftTables& tables = detail::realFftTables(n);
    if (sign > 0) {
        if (detail::realForwardFused(values, un, detail::complexFftTables(n), tables))
            return;
        ComplexFft(values, n, 1);
        detail::realSplitMerge(values, un, -0.5, tables.twiddles[0].data());
        const float h1r = values[0];
        values[0] = h1r + values[1];  // DC
        values[1] = h1r - values[1];  // Nyquist
    } else {
        detail::realSplitMerge(values, un, 0.5, tables.twiddles[1].data());
        const float h1r = values[0];
        values[0] = static_cast<float>(0.5 * (h1r + values[1]));
        values[1] = static_cast<float>(0.5 * (h1r - values[1]));
        ComplexFft(values, n, -1);
    }
}

}  // namespace signalmath
