#include "wavemeasure.h"

#include <gtest/gtest.h>

#include "signals.h"

namespace brisko {
namespace {

TEST(BriskoWaveMeasure, SilenceReadsZeroAtTriggerZero) {
  const std::vector<std::int16_t> silence(512, 0);
  const WaveMeasure m = measureWave(silence.data(), 512);
  EXPECT_EQ(m.trigger, 0);
  EXPECT_EQ(rmsText(m.rms), "0.000Vrms");
}

TEST(BriskoWaveMeasure, FullScaleSineReadsAbout3536mV) {
  const auto s = test::toneSamples(1000, 8000, 1024, 32767, 0.1);
  EXPECT_NEAR(measureWave(s.data(), 1024).rms, 3.536, 0.001);
  const auto half = test::toneSamples(1000, 8000, 1024, 6553.5 * std::sqrt(2.0), 0.1);
  EXPECT_EQ(rmsText(measureWave(half.data(), 1024).rms), "1.000Vrms");
}

TEST(BriskoWaveMeasure, TriggerIsFirstSampleOfLargestMagnitudeWithinTheShownStretch) {
  std::vector<std::int16_t> s(64, 10);
  s[5] = -300;
  s[9] = 300;   // equal magnitude later: the first wins
  s[40] = 299;
  s[63] = 30000;  // beyond the n searched
  EXPECT_EQ(measureWave(s.data(), 32).trigger, 5);
  EXPECT_EQ(measureWave(s.data(), 64).trigger, 63);
}

TEST(BriskoWaveMeasure, TimeReadoutOfTheMouseColumn) {
  // 512 samples at 11025 Hz over 512 pixels: column 256 is 23.2 ms.
  EXPECT_EQ(timeText(512, 256, 11025, 512), "23.2ms");
  EXPECT_EQ(timeText(512, 0, 11025, 512), "0.0ms");
  // Large products stay exact (8192 samples x 1000 x 900 would overflow 32 bits).
  EXPECT_EQ(timeText(8192, 900, 44100, 1000), "167.2ms");
}

}  // namespace
}  // namespace brisko
