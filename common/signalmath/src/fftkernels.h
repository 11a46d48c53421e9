#pragma once
// The inner loops of the FFTs. Each has a portable form and, on x86-64 processors with AVX2
// (detected at run time), a vectorised form that performs the same floating-point operations
// on the same values, each rounded the same way, so both give identical results.

#include "ffttables.h"

#include <cstddef>

namespace signalmath::detail {

// The whole complex transform of the n >= 2 points in values: the bit reversal, then every
// butterfly stage. Portable: bitReverse, then butterflyStages. Vectorised (n >= 64): the
// reversal fused with the first three stages, the later stages on blocks of eight points.
void complexTransform(float* values, std::size_t n, const ComplexFftTables& tables, int sign);

// The bit-reversal permutation of the n complex points in values.
void bitReverse(float* values, const ComplexFftTables& tables);

// Every radix-2 butterfly stage (portable form), in order of increasing span, on bit-reversed
// data, with the factors of the tables for the transform's sign (+1 or -1). For each butterfly with top point a, bottom
// point b and factor w: t = w b, each part computed in double and rounded to float;
// b = a - t; a = a + t.
void butterflyStages(float* values, std::size_t n, const ComplexFftTables& tables, int sign);

// RealFft's step that turns the n-point complex transform of the 2n real samples into their
// spectrum (c2 = -0.5) or back (c2 = +0.5), point k together with point n - k, for
// k = 1 .. n/2 - 1. twiddles: the factors for the direction.
void realSplitMerge(float* values, std::size_t n, double c2, const double* twiddles);

// RealFft forward for n >= 64 where the vectorised forms run: the complex transform and the
// split step with the DC and Nyquist terms in one, handing the blocks from one to the other
// in place of interleaved points. Returns false, touching nothing, where it does not apply.
bool realForwardFused(float* values, std::size_t n, const ComplexFftTables& complexTables,
                      const RealFftTables& realTables);

// For tests: true makes every later call use the portable forms even where the vectorised ones
// could run, so that both can be checked on one machine. Not for use while transforms run on
// other threads.
void usePortableKernels(bool portable);

}  // namespace signalmath::detail
