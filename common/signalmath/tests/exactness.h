#pragma once
// Checks that a fast transform gives exactly the floats of its recurrence form, with the
// vectorised kernels (where the processor has them) and with the portable ones.

#include "../src/fftkernels.h"
#include "directdft.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace signalmath::testing {

// fast and reference: void(float* values, int n, int sign), on 2n floats.
template <typename Fast, typename Reference>
void expectSameFloatsAsRecurrenceForm(Fast fast, Reference reference, std::initializer_list<int> sizes,
                                      unsigned seed)
{
    for (bool portable : {false, true}) {
        detail::usePortableKernels(portable);
        for (int sign : {1, -1}) {
            for (int n : sizes) {
                SCOPED_TRACE(::testing::Message() << "n = " << n << ", sign = " << sign
                                                  << (portable ? ", portable" : ""));
                std::vector<float> values = randomFloats(2 * static_cast<std::size_t>(n), seed + n);
                std::vector<float> expected = values;
                reference(expected.data(), n, sign);
                fast(values.data(), n, sign);
                EXPECT_EQ(values, expected);
            }
        }
    }
    detail::usePortableKernels(false);
}

}  // namespace signalmath::testing
