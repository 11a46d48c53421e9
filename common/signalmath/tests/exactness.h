#pragma once
// Checks that a fast transform gives exactly the floats of its recurrence form, with the
// vectorised kernels (where the processor has them) and with the portable ones.

#include "../src/fftkernels.h"
#include "directdft.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace signalmath::testing {

// Every float bit for bit, so that -0 and +0 differ too; reports the first difference.
inline void expectSameBits(const std::vector<float>& got, const std::vector<float>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const auto g = std::bit_cast<std::uint32_t>(got[i]);
        const auto e = std::bit_cast<std::uint32_t>(expected[i]);
        if (g != e) {
            ADD_FAILURE() << "value " << i << " is " << got[i] << " (bits " << std::hex << g
                          << "), expected " << expected[i] << " (bits " << e << ")";
            return;
        }
    }
}

// Zeros of random sign: every result of such a transform is a zero whose sign follows from
// the exact order of the products and sums.
inline std::vector<float> signedZeros(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<float> values(count);
    for (float& v : values)
        v = (generator() & 1u) != 0 ? -0.0f : 0.0f;
    return values;
}

// fast and reference: void(float* values, int n, int sign), on 2n floats. makeInput:
// std::vector<float>(std::size_t count, unsigned seed).
template <typename Fast, typename Reference, typename MakeInput>
void expectSameFloatsAsRecurrenceForm(Fast fast, Reference reference, std::initializer_list<int> sizes,
                                      unsigned seed, MakeInput makeInput)
{
    for (bool portable : {false, true}) {
        detail::usePortableKernels(portable);
        for (int sign : {1, -1}) {
            for (int n : sizes) {
                SCOPED_TRACE(::testing::Message() << "n = " << n << ", sign = " << sign
                                                  << (portable ? ", portable" : ""));
                std::vector<float> values = makeInput(2 * static_cast<std::size_t>(n), seed + n);
                std::vector<float> expected = values;
                reference(expected.data(), n, sign);
                fast(values.data(), n, sign);
                expectSameBits(values, expected);
            }
        }
    }
    detail::usePortableKernels(false);
}

// The same on random floats.
template <typename Fast, typename Reference>
void expectSameFloatsAsRecurrenceForm(Fast fast, Reference reference, std::initializer_list<int> sizes,
                                      unsigned seed)
{
    expectSameFloatsAsRecurrenceForm(fast, reference, sizes, seed, randomFloats);
}

}  // namespace signalmath::testing
