#include "fftkernels.h"

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#define SIGNALMATH_HAVE_AVX2_PATH 1
#endif

namespace signalmath::detail {

namespace {

// ---- Portable forms -------------------------------------------------------------------------

inline void butterfly(float* a, float* b, double wr, double wi)
{
    const auto tr = static_cast<float>(wr * b[0] - wi * b[1]);
    const auto ti = static_cast<float>(wr * b[1] + wi * b[0]);
    b[0] = a[0] - tr;
    b[1] = a[1] - ti;
    a[0] = a[0] + tr;
    a[1] = a[1] + ti;
}

void stageScalar(float* v, std::size_t n, std::size_t half, const double* tw)
{
    for (std::size_t base = 0; base < n; base += 2 * half) {
        float* a = v + 2 * base;
        float* b = a + 2 * half;
        for (std::size_t m = 0; m < half; ++m)
            butterfly(a + 2 * m, b + 2 * m, tw[2 * m], tw[2 * m + 1]);
    }
}

void stagesScalar(float* v, std::size_t n, const double* twiddles)
{
    for (std::size_t half = 1; half < n; half <<= 1)
        stageScalar(v, n, half, twiddles + 2 * (half - 1));
}

inline void splitMergePoint(float* v, std::size_t n, std::size_t k, double c2, const double* tw)
{
    constexpr double c1 = 0.5;
    float* lo = v + 2 * k;        // point k
    float* hi = v + 2 * (n - k);  // point n - k
    const double wr = tw[2 * (k - 1)];
    const double wi = tw[2 * (k - 1) + 1];
    const double h1r = c1 * (lo[0] + hi[0]);
    const double h1i = c1 * (lo[1] - hi[1]);
    const double h2r = -c2 * (lo[1] + hi[1]);
    const double h2i = c2 * (lo[0] - hi[0]);
    lo[0] = static_cast<float>(h1r + wr * h2r - wi * h2i);
    lo[1] = static_cast<float>(h1i + wr * h2i + wi * h2r);
    hi[0] = static_cast<float>(h1r - wr * h2r + wi * h2i);
    hi[1] = static_cast<float>(-h1i + wr * h2i + wi * h2r);
}

void splitMergeScalar(float* v, std::size_t n, double c2, const double* tw)
{
    for (std::size_t k = 1; k < n / 2; ++k)
        splitMergePoint(v, n, k, c2, tw);
}

// ---- AVX2 forms -----------------------------------------------------------------------------

#ifdef SIGNALMATH_HAVE_AVX2_PATH

// No fused multiply-adds: AVX2 only, and the files are built with -ffp-contract=off.
#define SIGNALMATH_AVX2 __attribute__((target("avx2")))

// After the first three stages the points are held by blocks of eight: the eight real parts,
// then the eight imaginary parts, block q at values 16 q .. 16 q + 15 (the floats of the eight
// interleaved points it stands for). A butterfly stage of span 8 or more then needs no
// shuffling, and four butterflies share each double vector. The last stage writes the points
// interleaved again, unless RealFft's forward split step takes the blocks as they are.

// A block's real and imaginary parts as interleaved points 0-3 and 4-7.
SIGNALMATH_AVX2 inline void fromBlock(__m256 re, __m256 im, __m256& p0123, __m256& p4567)
{
    const __m256 lo = _mm256_unpacklo_ps(re, im);  // r0 i0 r1 i1 | r4 i4 r5 i5
    const __m256 hi = _mm256_unpackhi_ps(re, im);  // r2 i2 r3 i3 | r6 i6 r7 i7
    p0123 = _mm256_permute2f128_ps(lo, hi, 0x20);
    p4567 = _mm256_permute2f128_ps(lo, hi, 0x31);
}

// Four points' w b: (wr br - wi bi, wr bi + wi br), every product and sum in double, rounded
// to float.
SIGNALMATH_AVX2 inline void twiddleTimesFour(const double* wr, const double* wi, __m128 br, __m128 bi,
                                             __m128& tr, __m128& ti)
{
    const __m256d r = _mm256_cvtps_pd(br);
    const __m256d i = _mm256_cvtps_pd(bi);
    const __m256d c = _mm256_loadu_pd(wr);
    const __m256d s = _mm256_loadu_pd(wi);
    tr = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(c, r), _mm256_mul_pd(s, i)));
    ti = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(c, i), _mm256_mul_pd(s, r)));
}

// The butterflies of block a with block b, factors wr[0..7], wi[0..7]. Interleaved: the
// results are written as interleaved points.
template <bool Interleaved>
SIGNALMATH_AVX2 inline void blockButterfly(float* a, float* b, const double* wr, const double* wi)
{
    __m128 tr0, ti0, tr1, ti1;
    twiddleTimesFour(wr, wi, _mm_loadu_ps(b), _mm_loadu_ps(b + 8), tr0, ti0);
    twiddleTimesFour(wr + 4, wi + 4, _mm_loadu_ps(b + 4), _mm_loadu_ps(b + 12), tr1, ti1);
    const __m256 tr = _mm256_set_m128(tr1, tr0);
    const __m256 ti = _mm256_set_m128(ti1, ti0);
    const __m256 ar = _mm256_loadu_ps(a);
    const __m256 ai = _mm256_loadu_ps(a + 8);
    const __m256 topR = _mm256_add_ps(ar, tr), topI = _mm256_add_ps(ai, ti);
    const __m256 bottomR = _mm256_sub_ps(ar, tr), bottomI = _mm256_sub_ps(ai, ti);
    if constexpr (Interleaved) {
        __m256 p0, p1;
        fromBlock(topR, topI, p0, p1);
        _mm256_storeu_ps(a, p0);
        _mm256_storeu_ps(a + 8, p1);
        fromBlock(bottomR, bottomI, p0, p1);
        _mm256_storeu_ps(b, p0);
        _mm256_storeu_ps(b + 8, p1);
    } else {
        _mm256_storeu_ps(a, topR);
        _mm256_storeu_ps(a + 8, topI);
        _mm256_storeu_ps(b, bottomR);
        _mm256_storeu_ps(b + 8, bottomI);
    }
}

// One stage of span half >= 8 on blocks; wr, wi: the stage's factors, one per point.
template <bool Interleaved>
SIGNALMATH_AVX2 void blockStageAvx2(float* v, std::size_t n, std::size_t half, const double* wr,
                                    const double* wi)
{
    for (std::size_t base = 0; base < n; base += 2 * half) {
        float* a = v + 2 * base;
        float* b = a + 2 * half;
        for (std::size_t m = 0; m < half; m += 8)
            blockButterfly<Interleaved>(a + 2 * m, b + 2 * m, wr + m, wi + m);
    }
}

// Butterfly with the factor (1, +0), as the recurrence starts each stage, on eight lanes: w b is
// (br - 0 bi, bi + 0 br), exact in float as in double, so zero signs and infinities come out
// as the double form gives them.
SIGNALMATH_AVX2 inline void unitButterfly(__m256& ar, __m256& ai, __m256& br, __m256& bi)
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 tr = _mm256_sub_ps(br, _mm256_mul_ps(zero, bi));
    const __m256 ti = _mm256_add_ps(bi, _mm256_mul_ps(zero, br));
    br = _mm256_sub_ps(ar, tr);
    bi = _mm256_sub_ps(ai, ti);
    ar = _mm256_add_ps(ar, tr);
    ai = _mm256_add_ps(ai, ti);
}

// Butterfly with one factor (wr, wi) for all eight lanes.
SIGNALMATH_AVX2 inline void factorButterfly(__m256& ar, __m256& ai, __m256& br, __m256& bi, double wr,
                                            double wi)
{
    const __m256d c = _mm256_set1_pd(wr), s = _mm256_set1_pd(wi);
    const __m256d r0 = _mm256_cvtps_pd(_mm256_castps256_ps128(br));
    const __m256d r1 = _mm256_cvtps_pd(_mm256_extractf128_ps(br, 1));
    const __m256d i0 = _mm256_cvtps_pd(_mm256_castps256_ps128(bi));
    const __m256d i1 = _mm256_cvtps_pd(_mm256_extractf128_ps(bi, 1));
    const __m256 tr =
        _mm256_set_m128(_mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(c, r1), _mm256_mul_pd(s, i1))),
                        _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(c, r0), _mm256_mul_pd(s, i0))));
    const __m256 ti =
        _mm256_set_m128(_mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(c, i1), _mm256_mul_pd(s, r1))),
                        _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(c, i0), _mm256_mul_pd(s, r0))));
    br = _mm256_sub_ps(ar, tr);
    bi = _mm256_sub_ps(ai, ti);
    ar = _mm256_add_ps(ar, tr);
    ai = _mm256_add_ps(ai, ti);
}

// x[k][j] becomes x[j][k].
SIGNALMATH_AVX2 inline void transpose8(__m256 (&x)[8])
{
    __m256 t[8], u[8];
#pragma GCC unroll 4
    for (int k = 0; k < 8; k += 2) {
        t[k] = _mm256_unpacklo_ps(x[k], x[k + 1]);
        t[k + 1] = _mm256_unpackhi_ps(x[k], x[k + 1]);
    }
#pragma GCC unroll 2
    for (int k = 0; k < 8; k += 4) {
        u[k] = _mm256_shuffle_ps(t[k], t[k + 2], _MM_SHUFFLE(1, 0, 1, 0));
        u[k + 1] = _mm256_shuffle_ps(t[k], t[k + 2], _MM_SHUFFLE(3, 2, 3, 2));
        u[k + 2] = _mm256_shuffle_ps(t[k + 1], t[k + 3], _MM_SHUFFLE(1, 0, 1, 0));
        u[k + 3] = _mm256_shuffle_ps(t[k + 1], t[k + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        x[k] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x20);
        x[k + 4] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x31);
    }
}

// One 8 x 8 tile of the bit reversal (see bitReverse) with the first three stages: the eight
// source rows of eight points (row r at src + 2 r srcRow) become the eight destination groups
// (group g at dst + 2 g dstRow), stored as blocks. Each lane of a vector carries one
// destination group; its eight points are the eight vectors, so the stages run lane-wise.
// w: the split factor tables (stage of span h at index h - 1).
SIGNALMATH_AVX2 inline void tileFirstThreeStages(const float* src, std::size_t srcRow, float* dst,
                                                 std::size_t dstRow, const double* wr,
                                                 const double* wi)
{
    static constexpr unsigned rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // The lanes hold source columns 0 1 4 5 2 3 6 7 (the order the deinterleaving leaves),
    // which go to destination groups rev3 of them.
    static constexpr unsigned groupOfLane[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    // By position within the destination group. Every loop over these arrays is unrolled, so
    // that they can live in registers.
    __m256 re[8], im[8];
#pragma GCC unroll 8
    for (unsigned c = 0; c < 8; ++c) {
        const float* p = src + 2 * rev3[c] * srcRow;
        const __m256 x0 = _mm256_loadu_ps(p), x1 = _mm256_loadu_ps(p + 8);
        re[c] = _mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0));
        im[c] = _mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1));
    }
#pragma GCC unroll 4
    for (unsigned c = 0; c < 8; c += 2)
        unitButterfly(re[c], im[c], re[c + 1], im[c + 1]);
    unitButterfly(re[0], im[0], re[2], im[2]);
    factorButterfly(re[1], im[1], re[3], im[3], wr[2], wi[2]);
    unitButterfly(re[4], im[4], re[6], im[6]);
    factorButterfly(re[5], im[5], re[7], im[7], wr[2], wi[2]);
    unitButterfly(re[0], im[0], re[4], im[4]);
    factorButterfly(re[1], im[1], re[5], im[5], wr[4], wi[4]);
    factorButterfly(re[2], im[2], re[6], im[6], wr[5], wi[5]);
    factorButterfly(re[3], im[3], re[7], im[7], wr[6], wi[6]);
    transpose8(re);
    transpose8(im);
#pragma GCC unroll 8
    for (unsigned lane = 0; lane < 8; ++lane) {
        float* q = dst + 2 * groupOfLane[lane] * dstRow;
        _mm256_storeu_ps(q, re[lane]);
        _mm256_storeu_ps(q + 8, im[lane]);
    }
}

// The bit reversal by tiles (n >= 64) fused with the first three stages; the points are left
// as blocks.
SIGNALMATH_AVX2 void bitReverseFirstThreeStagesAvx2(float* v, const ComplexFftTables& tables,
                                                    const double* wr, const double* wi)
{
    const std::size_t rowStride = std::size_t{1} << (tables.log2n - 3);
    alignas(32) float held[8 * 16];
    for (std::size_t t = 0; t < tables.tileMiddle.size(); ++t) {
        const std::size_t m = tables.tileMiddle[t];
        const std::size_t r = tables.tileMiddleReversed[t];
        // A tile reads all its rows before it writes, so a tile that is its own reversal is
        // done in place. Otherwise tile m's results belong where tile r is read from: they
        // wait in `held` until then.
        if (r == m) {
            tileFirstThreeStages(v + 16 * m, rowStride, v + 16 * m, rowStride, wr, wi);
            continue;
        }
        tileFirstThreeStages(v + 16 * m, rowStride, held, 8, wr, wi);
        tileFirstThreeStages(v + 16 * r, rowStride, v + 16 * m, rowStride, wr, wi);
        for (std::size_t g = 0; g < 8; ++g)
            std::memcpy(v + 2 * (g * rowStride + 8 * r), held + 16 * g, 16 * sizeof(float));
    }
}

// The whole transform for n >= 64: bit reversal with the first three stages, then the
// stages of span 8 and more on blocks, the last of them writing interleaved points unless
// the caller takes the blocks.
SIGNALMATH_AVX2 void transformAvx2(float* v, std::size_t n, const ComplexFftTables& tables, int s,
                                   bool leaveBlocks)
{
    const double* splitWr = tables.splitWr[s].data();
    const double* splitWi = tables.splitWi[s].data();
    bitReverseFirstThreeStagesAvx2(v, tables, splitWr, splitWi);
    // The stages that stay within runs of kCachedPoints points run run by run, while a run
    // and its factors are in the first-level cache.
    constexpr std::size_t kCachedPoints = 1024;
    std::size_t half = 8;
    if (n > kCachedPoints) {
        for (std::size_t start = 0; start < n; start += kCachedPoints) {
            for (std::size_t h = 8; h < kCachedPoints; h *= 2)
                blockStageAvx2<false>(v + 2 * start, kCachedPoints, h, splitWr + h - 1,
                                      splitWi + h - 1);
        }
        half = kCachedPoints;
    }
    for (; half < n / 2; half *= 2)
        blockStageAvx2<false>(v, n, half, splitWr + half - 1, splitWi + half - 1);
    if (leaveBlocks)
        blockStageAvx2<false>(v, n, half, splitWr + half - 1, splitWi + half - 1);
    else
        blockStageAvx2<true>(v, n, half, splitWr + half - 1, splitWi + half - 1);
}

// Points k, k + 1 with points n - k, n - k - 1; the same operations, in the same order, as
// splitMergePoint.
SIGNALMATH_AVX2 void splitMergeAvx2(float* v, std::size_t n, double c2, const double* tw)
{
    const __m256d negateImag = _mm256_castsi256_pd(_mm256_setr_epi64x(0, INT64_MIN, 0, INT64_MIN));
    const __m256d negateReal = _mm256_castsi256_pd(_mm256_setr_epi64x(INT64_MIN, 0, INT64_MIN, 0));
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d c2Signs = _mm256_setr_pd(-c2, c2, -c2, c2);
    splitMergePoint(v, n, 1, c2, tw);
    for (std::size_t k = 2; k + 1 < n / 2; k += 2) {
        float* lo = v + 2 * k;
        float* hi = v + 2 * (n - k - 1);
        const __m128 l = _mm_loadu_ps(lo);  // point k, point k + 1
        const __m128 h = _mm_shuffle_ps(_mm_loadu_ps(hi), _mm_loadu_ps(hi), _MM_SHUFFLE(1, 0, 3, 2));
        const __m256d sum = _mm256_cvtps_pd(_mm_add_ps(l, h));   // Sr0 Si0 Sr1 Si1
        const __m256d diff = _mm256_cvtps_pd(_mm_sub_ps(l, h));  // Dr0 Di0 Dr1 Di1
        const __m256d h1 = _mm256_mul_pd(_mm256_blend_pd(sum, diff, 0b1010), half);
        const __m256d h2 = _mm256_mul_pd(_mm256_permute_pd(_mm256_blend_pd(sum, diff, 0b0101), 0x5),
                                         c2Signs);
        const __m256d w = _mm256_loadu_pd(tw + 2 * (k - 1));
        const __m256d p = _mm256_mul_pd(_mm256_movedup_pd(w), h2);  // wr h2r, wr h2i
        const __m256d q = _mm256_mul_pd(_mm256_permute_pd(w, 0xF),
                                        _mm256_permute_pd(h2, 0x5));  // wi h2i, wi h2r
        const __m256d loOut = _mm256_addsub_pd(_mm256_add_pd(h1, p), q);
        const __m256d hiOut = _mm256_add_pd(
            _mm256_add_pd(_mm256_xor_pd(h1, negateImag), _mm256_xor_pd(p, negateReal)), q);
        _mm_storeu_ps(lo, _mm256_cvtpd_ps(loOut));
        const __m128 hf = _mm256_cvtpd_ps(hiOut);  // point n - k, point n - k - 1
        _mm_storeu_ps(hi, _mm_shuffle_ps(hf, hf, _MM_SHUFFLE(1, 0, 3, 2)));
    }
}

// The split step's results for four lanes.
struct SplitLanes {
    __m128 loR, loI, hiR, hiI;
};

// The split step (c2 = -0.5) for four lanes of points k (lo) and n - k (hi), from the float
// sums and differences of their parts, with the factors of the four k: splitMergePoint's
// operations in its order.
SIGNALMATH_AVX2 inline SplitLanes forwardSplitFour(__m128 sumR, __m128 difI, __m128 sumI, __m128 difR,
                                                   const double* wr, const double* wi)
{
    constexpr double c2 = -0.5;
    const __m256d h1r = _mm256_mul_pd(_mm256_set1_pd(0.5), _mm256_cvtps_pd(sumR));
    const __m256d h1i = _mm256_mul_pd(_mm256_set1_pd(0.5), _mm256_cvtps_pd(difI));
    const __m256d h2r = _mm256_mul_pd(_mm256_set1_pd(-c2), _mm256_cvtps_pd(sumI));
    const __m256d h2i = _mm256_mul_pd(_mm256_set1_pd(c2), _mm256_cvtps_pd(difR));
    const __m256d c = _mm256_loadu_pd(wr), s = _mm256_loadu_pd(wi);
    const __m256d p1 = _mm256_mul_pd(c, h2r), p2 = _mm256_mul_pd(s, h2i);
    const __m256d p3 = _mm256_mul_pd(c, h2i), p4 = _mm256_mul_pd(s, h2r);
    // -h1i + p3 is p3 - h1i, exactly.
    return {_mm256_cvtpd_ps(_mm256_sub_pd(_mm256_add_pd(h1r, p1), p2)),
            _mm256_cvtpd_ps(_mm256_add_pd(_mm256_add_pd(h1i, p3), p4)),
            _mm256_cvtpd_ps(_mm256_add_pd(_mm256_sub_pd(h1r, p1), p2)),
            _mm256_cvtpd_ps(_mm256_add_pd(_mm256_sub_pd(p3, h1i), p4))};
}

// RealFft's forward split step and DC and Nyquist terms, straight from the blocks that
// transformAvx2 leaves, writing the packed spectrum (n >= 64). Points k .. k + 7 (block k / 8)
// go with points n - k .. n - k - 7, for k = 0, 8, .. < n / 2: the latter are lanes 1 .. 7 of
// the block at n - k - 8 and lane 0 of the block at n - k, read one step earlier (the
// interleaved results of that step have since overwritten the rest of it). Lane 0 of the
// first step (point 0 with the missing point n) is replaced by the DC and Nyquist terms;
// point n / 2 is not changed, only written back interleaved. wr, wi: the factor of k at
// index k (index 0 unused).
SIGNALMATH_AVX2 void forwardSplitFromBlocksAvx2(float* v, std::size_t n, const double* wr,
                                                const double* wi)
{
    const __m256i mirror = _mm256_setr_epi32(0, 7, 6, 5, 4, 3, 2, 1);
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    __m256 carryR = _mm256_setzero_ps(), carryI = _mm256_setzero_ps();  // lane 0: point n - k
    for (std::size_t k = 0; k < n / 2; k += 8) {
        float* lo = v + 2 * k;
        float* hiBlock = v + 2 * (n - k - 8);
        const __m256 lr = _mm256_loadu_ps(lo), li = _mm256_loadu_ps(lo + 8);
        const __m256 ar = _mm256_loadu_ps(hiBlock), ai = _mm256_loadu_ps(hiBlock + 8);
        // Lane j: point n - k - j.
        const __m256 hr = _mm256_permutevar8x32_ps(_mm256_blend_ps(ar, carryR, 1), mirror);
        const __m256 hi = _mm256_permutevar8x32_ps(_mm256_blend_ps(ai, carryI, 1), mirror);
        carryR = ar;
        carryI = ai;
        const __m256 sumR = _mm256_add_ps(lr, hr), difI = _mm256_sub_ps(li, hi);
        const __m256 sumI = _mm256_add_ps(li, hi), difR = _mm256_sub_ps(lr, hr);
        const SplitLanes a = forwardSplitFour(
            _mm256_castps256_ps128(sumR), _mm256_castps256_ps128(difI), _mm256_castps256_ps128(sumI),
            _mm256_castps256_ps128(difR), wr + k, wi + k);
        const SplitLanes b = forwardSplitFour(
            _mm256_extractf128_ps(sumR, 1), _mm256_extractf128_ps(difI, 1),
            _mm256_extractf128_ps(sumI, 1), _mm256_extractf128_ps(difR, 1), wr + k + 4, wi + k + 4);
        __m256 loR = _mm256_set_m128(b.loR, a.loR), loI = _mm256_set_m128(b.loI, a.loI);
        // Lane i: point n - k - 7 + i.
        const __m256 hiR = _mm256_permutevar8x32_ps(_mm256_set_m128(b.hiR, a.hiR), reverse);
        const __m256 hiI = _mm256_permutevar8x32_ps(_mm256_set_m128(b.hiI, a.hiI), reverse);
        __m256 p0, p1;
        if (k == 0) {
            const float h1r = _mm256_cvtss_f32(lr), h1i = _mm256_cvtss_f32(li);
            loR = _mm256_blend_ps(loR, _mm256_set1_ps(h1r + h1i), 1);  // DC
            loI = _mm256_blend_ps(loI, _mm256_set1_ps(h1r - h1i), 1);  // Nyquist
            fromBlock(hiR, hiI, p0, p1);
            // Points n - 7 .. n - 1: the last lane stands for the missing point n.
            _mm256_storeu_ps(v + 2 * (n - 7), p0);
            _mm_storeu_ps(v + 2 * (n - 3), _mm256_castps256_ps128(p1));
            _mm_storel_pi(reinterpret_cast<__m64*>(v + 2 * (n - 1)), _mm256_extractf128_ps(p1, 1));
        } else {
            fromBlock(hiR, hiI, p0, p1);
            _mm256_storeu_ps(v + 2 * (n - k - 7), p0);
            _mm256_storeu_ps(v + 2 * (n - k - 3), p1);
        }
        fromBlock(loR, loI, p0, p1);
        _mm256_storeu_ps(lo, p0);
        _mm256_storeu_ps(lo + 8, p1);
    }
    // Point n / 2, lane 0 of the last block read.
    v[n] = _mm256_cvtss_f32(carryR);
    v[n + 1] = _mm256_cvtss_f32(carryI);
}

bool portableOnly = false;

bool useAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && !portableOnly;
}

#endif

}  // namespace

void bitReverse(float* values, const ComplexFftTables& tables)
{
    using Point = std::uint64_t;  // one complex point, moved as a whole
    static_assert(sizeof(Point) == 2 * sizeof(float));
    if (tables.tileMiddle.empty()) {
        for (std::size_t s = 0; s < tables.swapFrom.size(); ++s) {
            Point a, b;
            std::memcpy(&a, values + 2 * tables.swapFrom[s], sizeof a);
            std::memcpy(&b, values + 2 * tables.swapTo[s], sizeof b);
            std::memcpy(values + 2 * tables.swapFrom[s], &b, sizeof b);
            std::memcpy(values + 2 * tables.swapTo[s], &a, sizeof a);
        }
        return;
    }
    // Point (high, middle, low) goes to (rev(low), rev(middle), rev(high)): the 8 x 8 tile of
    // points with one middle value is transposed, with its rows and columns bit-reversed, into
    // the tile of the reversed middle value. Whole tiles are read before they are written, so
    // every cache line is used in full.
    static constexpr unsigned rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int shiftHigh = tables.log2n - 3;
    const std::size_t rowStride = std::size_t{1} << shiftHigh;  // points between tile rows
    Point tileA[8][8], tileB[8][8];
    auto load = [&](Point (&tile)[8][8], std::size_t middle) {
#pragma GCC unroll 8
        for (unsigned row = 0; row < 8; ++row)
            std::memcpy(tile[row], values + 2 * (row * rowStride + middle * 8), sizeof tile[row]);
    };
    auto storeTransposed = [&](const Point (&tile)[8][8], std::size_t middle) {
#pragma GCC unroll 8
        for (unsigned row = 0; row < 8; ++row) {
            Point line[8];
#pragma GCC unroll 8
            for (unsigned col = 0; col < 8; ++col)
                line[col] = tile[rev3[col]][rev3[row]];
            std::memcpy(values + 2 * (row * rowStride + middle * 8), line, sizeof line);
        }
    };
    for (std::size_t t = 0; t < tables.tileMiddle.size(); ++t) {
        const std::size_t m = tables.tileMiddle[t];
        const std::size_t r = tables.tileMiddleReversed[t];
        load(tileA, m);
        if (r == m) {
            storeTransposed(tileA, m);
        } else {
            load(tileB, r);
            storeTransposed(tileA, r);
            storeTransposed(tileB, m);
        }
    }
}

void complexTransform(float* values, std::size_t n, const ComplexFftTables& tables, int sign)
{
#ifdef SIGNALMATH_HAVE_AVX2_PATH
    if (n >= 64 && useAvx2()) {
        transformAvx2(values, n, tables, sign < 0 ? 1 : 0, false);
        return;
    }
#endif
    bitReverse(values, tables);
    butterflyStages(values, n, tables, sign);
}

bool realForwardFused(float* values, std::size_t n, const ComplexFftTables& complexTables,
                      const RealFftTables& realTables)
{
#ifdef SIGNALMATH_HAVE_AVX2_PATH
    if (n >= 64 && useAvx2()) {
        transformAvx2(values, n, complexTables, 0, true);
        forwardSplitFromBlocksAvx2(values, n, realTables.forwardWr.data(),
                                   realTables.forwardWi.data());
        return true;
    }
#else
    (void)values, (void)n, (void)complexTables, (void)realTables;
#endif
    return false;
}

void butterflyStages(float* values, std::size_t n, const ComplexFftTables& tables, int sign)
{
    stagesScalar(values, n, tables.stageTwiddles[sign < 0 ? 1 : 0].data());
}

void realSplitMerge(float* values, std::size_t n, double c2, const double* twiddles)
{
#ifdef SIGNALMATH_HAVE_AVX2_PATH
    if (n >= 8 && useAvx2()) {
        splitMergeAvx2(values, n, c2, twiddles);
        return;
    }
#endif
    splitMergeScalar(values, n, c2, twiddles);
}

void usePortableKernels(bool portable)
{
#ifdef SIGNALMATH_HAVE_AVX2_PATH
    portableOnly = portable;
#else
    (void)portable;
#endif
}

}  // namespace signalmath::detail
