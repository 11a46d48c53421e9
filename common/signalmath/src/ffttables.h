#pragma once
// Precomputed tables for the FFTs, one set per transform size, built on first use.
//
// The twiddle factors are produced by exactly the double-precision recurrences that the
// transforms would otherwise run inside their loops, so a transform using a table gives the
// same results as one computing its factors on the fly. The factors for sign -1 are the exact
// conjugates of those for +1 (the recurrence is odd in the sine terms), except that a zero sine
// stays +0 as the recurrence starts it; both are stored so that the kernels need no sign handling.
// Thread safety: tables are built under a lock, published once and never changed or freed.

#include <cstdint>
#include <vector>

namespace signalmath::detail {

struct ComplexFftTables {
    int log2n = 0;
    // Bit reversal for small sizes: pairs of point indices to swap.
    std::vector<std::uint32_t> swapFrom;
    std::vector<std::uint32_t> swapTo;
    // Bit reversal for n >= 64, by 8 x 8 tiles: an index splits into 3 high bits, the middle
    // bits and 3 low bits. Each entry is a middle value m with its reversal r >= m.
    std::vector<std::uint32_t> tileMiddle;
    std::vector<std::uint32_t> tileMiddleReversed;
    // Butterfly factors for sign +1 ([0]) and -1 ([1]): the stage whose butterflies span `half`
    // points uses the `half` interleaved (wr, wi) pairs starting at index 2 (half - 1).
    std::vector<double> stageTwiddles[2];
    // The same factors once per point, real and imaginary parts apart (wr0 wr1 .. and
    // wi0 wi1 ..): the stage spanning `half` points starts at index half - 1. For the kernels
    // that hold eight points as eight real parts followed by eight imaginary parts.
    std::vector<double> splitWr[2];
    std::vector<double> splitWi[2];
};

struct RealFftTables {
    // Interleaved (wr, wi) for k = 1 .. n/2 - 1 at index 2 (k - 1), for sign +1 ([0]) and
    // -1 ([1]).
    std::vector<double> twiddles[2];
    // The factors for +1 once more, real and imaginary parts apart: k at index k, for
    // k = 0 .. n/2 - 1 (k = 0 unused, 0).
    std::vector<double> forwardWr;
    std::vector<double> forwardWi;
};

// Throws std::invalid_argument unless n is a power of two from 1 to 2^30 and sign is +1 or -1
// (the tables and kernels would otherwise read and write out of bounds).
void checkTransformArguments(const char* transform, int n, int sign);

// n: number of complex points, a power of two no larger than 2^30.
const ComplexFftTables& complexFftTables(int n);
const RealFftTables& realFftTables(int n);

}  // namespace signalmath::detail
