#pragma once
// Precomputed tables for the FFTs, one set per transform size, built on first use.
//
// The twiddle factors are produced by exactly the double-precision recurrences that the
// transforms would otherwise run inside their loops, so a transform using a table gives the
// same results as one computing its factors on the fly. Tables are for sign +1; the factors for
// sign -1 are their exact conjugates (the recurrence is odd in the sine terms).
// Thread safety: tables are built under a lock, published once and never changed or freed.

#include <cstdint>
#include <vector>

namespace signalmath::detail {

struct ComplexFftTables {
    // Pairs of complex-point indices swapped by the bit-reversal permutation.
    std::vector<std::uint32_t> swapFrom;
    std::vector<std::uint32_t> swapTo;
    // Butterfly factors: the stage whose butterflies span `half` points uses the `half`
    // interleaved (wr, wi) pairs starting at stageTwiddles[2 * (half - 1)].
    std::vector<double> stageTwiddles;
};

struct RealFftTables {
    // Interleaved (wr, wi) for k = 1 .. n/2 - 1, at index 2 (k - 1).
    std::vector<double> twiddles;
};

// n: number of complex points, a power of two no larger than 2^30.
const ComplexFftTables& complexFftTables(int n);
const RealFftTables& realFftTables(int n);

}  // namespace signalmath::detail
