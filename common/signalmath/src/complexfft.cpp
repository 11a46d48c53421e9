#include "signalmath/complexfft.h"

#include "fftkernels.h"
#include "ffttables.h"

#include <cstddef>

namespace signalmath {

// Decimation in time, radix 2: the bit-reversal permutation, then the butterfly stages. The
// twiddle factors come from per-size tables built with the classic double-precision
// recurrence, and the butterflies of a stage run block by block in memory order.
void ComplexFft(float* values, int n, int sign)
{
    detail::checkTransformArguments("ComplexFft", n, sign);
    if (n <= 1)
        return;
    const detail::ComplexFftTables& tables = detail::complexFftTables(n);
    detail::complexTransform(values, static_cast<std::size_t>(n), tables, sign);
}

}  // namespace signalmath
