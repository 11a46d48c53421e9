// Derived settings of the spectrogram.
#include "settings.h"

#include <gtest/gtest.h>

namespace strivo {
namespace {

TEST(Derive, WindowStepColumnsAndBufferLength) {
  struct Case { SpectrogramSettings s; int winlen, step, columns, bufsamples; };
  const Case cases[] = {
      {{16000, 300, 20, 50, 0}, 85, 32, 56, 1792},   // the defaults: 50 columns raised to 56
      {{22050, 45, 25, 50, 0}, 784, 55, 40, 2200},   // already a multiple of 8
      {{8000, 300, 10, 50, 0}, 42, 8, 104, 832},
      {{11025, 45, 15, 30, 1}, 392, 16, 72, 1152},   // 68 raised to 72
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s.rate << " " << c.s.bandwidth << " " << c.s.tenths);
    const DerivedSettings d = Derive(c.s);
    EXPECT_EQ(d.winlen, c.winlen);
    EXPECT_EQ(d.step, c.step);
    EXPECT_EQ(d.columns, c.columns);
    EXPECT_EQ(d.bufsamples, c.bufsamples);
  }
}

}  // namespace
}  // namespace strivo
