#include "fftkernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SIGNALMATH_HAVE_X86 1
#endif

namespace signalmath::detail {

namespace {

inline void butterfly(float* a, float* b, double wr, double wi)
{
    const auto tr = static_cast<float>(wr * b[0] - wi * b[1]);
    const auto ti = static_cast<float>(wr * b[1] + wi * b[0]);
    b[0] = a[0] - tr;
    b[1] = a[1] - ti;
    a[0] = a[0] + tr;
    a[1] = a[1] + ti;
}

void stageScalar(float* v, std::size_t n, std::size_t half, const double* tw, double wiSign)
{
    for (std::size_t base = 0; base < n; base += 2 * half) {
        float* a = v + 2 * base;
        float* b = a + 2 * half;
        for (std::size_t m = 0; m < half; ++m)
            butterfly(a + 2 * m, b + 2 * m, tw[2 * m], wiSign * tw[2 * m + 1]);
    }
}

#ifdef SIGNALMATH_HAVE_X86

// Two butterflies per step: the factor products in double (four lanes: re, im, re, im), the
// sums and differences in float, exactly as the scalar form rounds them.
__attribute__((target("avx2"))) inline void butterfly2(float* a, float* b, const double* tw,
                                                       __m256d signMask)
{
    const __m256d w = _mm256_loadu_pd(tw);
    const __m256d wr = _mm256_movedup_pd(w);                              // wr0 wr0 wr1 wr1
    const __m256d wi = _mm256_mul_pd(_mm256_permute_pd(w, 0xF), signMask);  // wi0 wi0 wi1 wi1
    const __m256d bd = _mm256_cvtps_pd(_mm_loadu_ps(b));                   // br0 bi0 br1 bi1
    const __m256d bswap = _mm256_permute_pd(bd, 0x5);                      // bi0 br0 bi1 br1
    const __m256d t = _mm256_addsub_pd(_mm256_mul_pd(wr, bd), _mm256_mul_pd(wi, bswap));
    const __m128 tf = _mm256_cvtpd_ps(t);
    const __m128 av = _mm_loadu_ps(a);
    _mm_storeu_ps(b, _mm_sub_ps(av, tf));
    _mm_storeu_ps(a, _mm_add_ps(av, tf));
}

__attribute__((target("avx2"))) void stageAvx2(float* v, std::size_t n, std::size_t half,
                                               const double* tw, double wiSign)
{
    const __m256d signMask = _mm256_set1_pd(wiSign);
    if (half == 2) {
        for (std::size_t base = 0; base < n; base += 4)
            butterfly2(v + 2 * base, v + 2 * base + 4, tw, signMask);
        return;
    }
    for (std::size_t base = 0; base < n; base += 2 * half) {
        float* a = v + 2 * base;
        float* b = a + 2 * half;
        for (std::size_t m = 0; m < half; m += 4) {
            butterfly2(a + 2 * m, b + 2 * m, tw + 2 * m, signMask);
            butterfly2(a + 2 * m + 4, b + 2 * m + 4, tw + 2 * m + 4, signMask);
        }
    }
}

bool cpuHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

}  // namespace

void butterflyStage(float* values, std::size_t n, std::size_t half, const double* twiddles,
                    double wiSign)
{
#ifdef SIGNALMATH_HAVE_X86
    if (half >= 2 && cpuHasAvx2()) {
        stageAvx2(values, n, half, twiddles, wiSign);
        return;
    }
#endif
    stageScalar(values, n, half, twiddles, wiSign);
}

}  // namespace signalmath::detail
