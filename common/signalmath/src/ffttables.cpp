/*
 * Validates transform sizes and computes the index lists and twiddle factors the FFTs read,
 * keeping one set per power of two. A lookup turns its size into a slot number; the first request
 * for a slot runs the matching builder under a lock, and later ones need just an atomic load. Both
 * builders compute the factors for sign +1 and derive the conjugate set from them. The lookups do
 * not check their argument, so checkTransformArguments must have accepted the size beforehand.
 */
#include "ffttables.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace signalmath::detail {

namespace {

// Slots 0 to 30, one per exponent up to the largest accepted size, 2^30.
constexpr int kMaxLog2 = 31;

// Reverses the low `bits` bits: with 3 bits, 1 (001) becomes 4 (100). Zero bits give 0.
std::uint32_t reverseBits(std::uint32_t value, int bits)
{
    std::uint32_t reversed = 0;
    for (int b = 0; b < bits; ++b)
        reversed |= ((value >> b) & 1u) << (bits - 1 - b);
    return reversed;
}

// The pair of tables for sign +1 and its conjugate for sign -1. The recurrence for -1 starts
// each stage at wi = +0 like the one for +1, so a zero sine keeps its sign (0 - x, not -x):
// a -0 factor would turn some signed-zero results around.
void storeBothSigns(std::vector<double> (&tables)[2], std::vector<double> plus)
{
    tables[1] = plus;
    for (std::size_t i = 1; i < tables[1].size(); i += 2)
        tables[1][i] = 0.0 - tables[1][i];
    tables[0] = std::move(plus);
}

ComplexFftTables buildComplexTables(std::uint32_t n)
{
    ComplexFftTables t;
    t.log2n = std::countr_zero(n);
    if (t.log2n >= 6) {
        const int middleBits = t.log2n - 6;
        for (std::uint32_t m = 0; m < (1u << middleBits); ++m) {
            const std::uint32_t r = reverseBits(m, middleBits);
            if (r >= m) {
                // Entries with r == m stay, because points inside such a tile still move. For n =
                // 256 the pairs are (0,0), (1,2) and (3,3).
                t.tileMiddle.push_back(m);
                t.tileMiddleReversed.push_back(r);
            }
        }
    } else {
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t j = reverseBits(i, t.log2n);
            // Lists each pair once, since a second swap would undo the first. For n = 8: (1,4) and
            // (3,6).
            if (j > i) {
                t.swapFrom.push_back(i);
                t.swapTo.push_back(j);
            }
        }
    }
    // Butterfly factors of every stage: mmax values (mmax / 2 points) per half block.
    std::vector<double> plus(n > 1 ? 2 * static_cast<std::size_t>(n - 1) : 0);
    // Stages lie end to end: for n = 8 they hold 1 + 2 + 4 = 7 pairs, and half = 4 fills doubles 6
    // to 13.
    for (std::uint32_t half = 1; half < n; half <<= 1) {
        const double mmax = 2.0 * half;
        const double theta = 6.28318530717959 / mmax;
        const double wtemp = std::sin(0.5 * theta);
        // This is cos(theta) - 1, written so that small angles lose no precision to cancellation.
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        double* out = plus.data() + 2 * static_cast<std::size_t>(half - 1);
        for (std::uint32_t m = 0; m < half; ++m) {
            out[2 * m] = wr;
            out[2 * m + 1] = wi;
            // The sine update below needs the cosine from before this step.
            const double oldWr = wr;
            wr = oldWr * wpr - wi * wpi + oldWr;
            wi = wi * wpr + oldWr * wpi + wi;
        }
    }
    storeBothSigns(t.stageTwiddles, std::move(plus));
    for (int s = 0; s < 2; ++s) {
        const std::vector<double>& w = t.stageTwiddles[s];
        t.splitWr[s].resize(w.size() / 2);
        t.splitWi[s].resize(w.size() / 2);
        for (std::size_t p = 0; p < w.size(); p += 2) {
            t.splitWr[s][p / 2] = w[p];
            t.splitWi[s][p / 2] = w[p + 1];
        }
    }
    return t;
}

RealFftTables buildRealTables(std::uint32_t n)
{
    std::vector<double> plus;
    const double theta = 3.141592653589793 / n;
    const double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    // Starts at k = 1, angle pi / n. For n <= 2 the loop adds nothing.
    double wr = 1.0 + wpr, wi = wpi;
    for (std::uint32_t k = 1; k < n / 2; ++k) {
        plus.push_back(wr);
        plus.push_back(wi);
        const double oldWr = wr;
        wr = oldWr * wpr - wi * wpi + oldWr;
        wi = wi * wpr + oldWr * wpi + wi;
    }
    RealFftTables t;
    t.forwardWr.push_back(0.0);
    t.forwardWi.push_back(0.0);
    // Must read plus before storeBothSigns moves it away.
    for (std::size_t p = 0; p < plus.size(); p += 2) {
        t.forwardWr.push_back(plus[p]);
        t.forwardWi.push_back(plus[p + 1]);
    }
    storeBothSigns(t.twiddles, std::move(plus));
    return t;
}

template <typename Tables, Tables (*Build)(std::uint32_t)>
const Tables& cachedTables(int n)
{
    static std::array<std::atomic<const Tables*>, kMaxLog2> published{};
    static std::array<std::unique_ptr<Tables>, kMaxLog2> owned;
    static std::mutex buildLock;

    const auto un = static_cast<std::uint32_t>(n);
    const int slot = std::countr_zero(un);
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // finished tables.
    if (const Tables* t = published[slot].load(std::memory_order_acquire))
        return *t;
    std::lock_guard lock(buildLock);
    // Checked again under the lock, as another thread may have built this size meanwhile. If Build
    // throws, the slot stays empty and a later call retries.
    if (!owned[slot]) {
        owned[slot] = std::make_unique<Tables>(Build(un));
        published[slot].store(owned[slot].get(), std::memory_order_release);
    }
    return *owned[slot];
}

}  // namespace

void checkTransformArguments(const char* transform, int n, int sign)
{
    if (n < 1 || n > (1 << 30) || !std::has_single_bit(static_cast<unsigned>(n)))
        throw std::invalid_argument(std::string(transform) + ": the number of points (" +
                                    std::to_string(n) + ") is not a power of two from 1 to 2^30");
    if (sign != 1 && sign != -1)
        throw std::invalid_argument(std::string(transform) + ": the sign (" + std::to_string(sign) +
                                    ") is neither +1 nor -1");
}

const ComplexFftTables& complexFftTables(int n)
{
    return cachedTables<ComplexFftTables, buildComplexTables>(n);
}

const RealFftTables& realFftTables(int n)
{
    return cachedTables<RealFftTables, buildRealTables>(n);
}

}  // namespace signalmath::detail
