#include "signalmath/complexfft.h"

#include "fftkernels.h"
#include "ffttables.h"

#include <cassert>
#include <cstddef>
#include <utility>

namespace signalmath {

void ComplexFft(float* values, int n, int sign)
{
    assert(n >= 1 && (n & (n - 1)) == 0 && "ComplexFft: n must be a power of two");
    assert((sign == 1 || sign == -1) && "ComplexFft: sign must be +1 or -1");
    if (n <= 1)
        return;
    const detail::ComplexFftTables& tables = detail::complexFftTables(n);

    // Bit-reversal permutation of the complex points.
    auto* points = reinterpret_cast<std::pair<float, float>*>(values);
    for (std::size_t s = 0; s < tables.swapFrom.size(); ++s)
        std::swap(points[tables.swapFrom[s]], points[tables.swapTo[s]]);

    // Radix-2 butterfly stages; `half` is the span, in points, between the two inputs of a
    // butterfly. Within a stage the butterflies are independent, so they run block by block
    // (contiguous memory) rather than factor by factor.
    const double wiSign = sign < 0 ? -1.0 : 1.0;
    const auto points_n = static_cast<std::size_t>(n);
    for (std::size_t half = 1; half < points_n; half <<= 1) {
        const double* twiddles = tables.stageTwiddles.data() + 2 * (half - 1);
        detail::butterflyStage(values, points_n, half, twiddles, wiSign);
    }
}

}  // namespace signalmath
