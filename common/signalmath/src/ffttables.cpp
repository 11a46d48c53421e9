#include "ffttables.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <mutex>

namespace signalmath::detail {

namespace {

constexpr int kMaxLog2 = 31;

ComplexFftTables buildComplexTables(std::uint32_t n)
{
    ComplexFftTables t;
    // Bit reversal, in 0-based point indices: the same pairs as the classic 1-based j/m walk.
    std::uint32_t j = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (j > i) {
            t.swapFrom.push_back(i);
            t.swapTo.push_back(j);
        }
        std::uint32_t m = n >> 1;
        while (m >= 1 && j >= m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    // Butterfly factors of every stage: mmax values (mmax / 2 points) per half block.
    t.stageTwiddles.resize(n > 1 ? 2 * static_cast<std::size_t>(n - 1) : 0);
    for (std::uint32_t half = 1; half < n; half <<= 1) {
        const double mmax = 2.0 * half;
        const double theta = 6.28318530717959 / mmax;
        const double wtemp = std::sin(0.5 * theta);
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        double* out = t.stageTwiddles.data() + 2 * static_cast<std::size_t>(half - 1);
        for (std::uint32_t m = 0; m < half; ++m) {
            out[2 * m] = wr;
            out[2 * m + 1] = wi;
            const double oldWr = wr;
            wr = oldWr * wpr - wi * wpi + oldWr;
            wi = wi * wpr + oldWr * wpi + wi;
        }
    }
    return t;
}

RealFftTables buildRealTables(std::uint32_t n)
{
    RealFftTables t;
    const double theta = 3.141592653589793 / n;
    const double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0 + wpr, wi = wpi;
    for (std::uint32_t k = 1; k < n / 2; ++k) {
        t.twiddles.push_back(wr);
        t.twiddles.push_back(wi);
        const double oldWr = wr;
        wr = oldWr * wpr - wi * wpi + oldWr;
        wi = wi * wpr + oldWr * wpi + wi;
    }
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
    if (const Tables* t = published[slot].load(std::memory_order_acquire))
        return *t;
    std::lock_guard lock(buildLock);
    if (!owned[slot]) {
        owned[slot] = std::make_unique<Tables>(Build(un));
        published[slot].store(owned[slot].get(), std::memory_order_release);
    }
    return *owned[slot];
}

}  // namespace

const ComplexFftTables& complexFftTables(int n)
{
    return cachedTables<ComplexFftTables, buildComplexTables>(n);
}

const RealFftTables& realFftTables(int n)
{
    return cachedTables<RealFftTables, buildRealTables>(n);
}

}  // namespace signalmath::detail
