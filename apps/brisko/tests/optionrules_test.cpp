#include "optionrules.h"

#include <gtest/gtest.h>

namespace brisko {
namespace {

TEST(BriskoOptionFields, FilledFromTheSettings) {
  Settings s;
  s.SampleRate = 11025;
  s.FFTSize = 1024;
  s.DBRange = 60;
  s.Channels = 3;
  s.PreEmp = 0;
  s.DType = SmoothedSpectrum;
  const OptionFields f = optionFieldsFor(s);
  EXPECT_EQ(f.maxFrequency, "5512");
  EXPECT_EQ(f.frameRate, "11");
  EXPECT_EQ(f.range, "60");
  EXPECT_EQ(f.channel, 3);
  EXPECT_FALSE(f.preEmphasis);
  EXPECT_EQ(f.graph, "Smoothed Spectrum");
}

TEST(BriskoOptionFields, ConfirmedFieldsBecomeSettingsWithinRange) {
  struct Case {
    const char* maxFrequency;
    const char* frameRate;
    const char* range;
    int sampleRate, fftSize, dbRange;
  };
  const Case cases[] = {
      {"5512", "11", "50", 11024, 1024, 50},      // OK on the first-run values
      {"22050", "1", "50", 44100, 16384, 50},     // target 44100 is limited to 16384
      {"4000", "50", "50", 8000, 128, 50},        // target 160
      {"4800", "50", "50", 9600, 256, 50},        // target 192, a tie: the larger
      {"30000", "10", "50", 44100, 4096, 50},     // too high a frequency
      {"100", "10", "50", 8000, 1024, 50},        // too low a frequency (target 800)
      {"abc", "x", "", 8000, 8192, 10},           // text that is not a number counts as 0
      {"  8000Hz", "+20", "75 dB", 16000, 1024, 75},  // atoi-style reading
      {"9999999999", "99", "-40", 44100, 1024, 10},   // huge and negative numbers, no overflow
      {"-9999999999", "0", "1000", 8000, 8192, 100},
  };
  for (const Case& c : cases) {
    OptionFields f;
    f.maxFrequency = c.maxFrequency;
    f.frameRate = c.frameRate;
    f.range = c.range;
    const Settings s = applyOptionFields(f, Settings{});
    EXPECT_EQ(s.SampleRate, c.sampleRate) << c.maxFrequency;
    EXPECT_EQ(s.FFTSize, c.fftSize) << c.maxFrequency << " / " << c.frameRate;
    EXPECT_EQ(s.DBRange, c.dbRange) << c.range;
  }
}

TEST(BriskoOptionFields, GraphChannelAndPreEmphasisAreTakenAsChosen) {
  for (int t = 0; t < kGraphCount; ++t) {
    OptionFields f;
    f.graph = graphNames()[t];
    f.channel = 2;
    f.preEmphasis = true;
    const Settings s = applyOptionFields(f, Settings{});
    EXPECT_EQ(s.DType, t);
    EXPECT_EQ(s.Channels, 2);
    EXPECT_EQ(s.PreEmp, 1);
  }
  OptionFields f;
  f.graph = "spectrum";  // compared exactly: anything unknown is the auditory filterbank
  EXPECT_EQ(applyOptionFields(f, Settings{}).DType, AuditoryFilterbank);
}

TEST(BriskoLeadingInteger, ReadsLikeAtoiButSaturates) {
  EXPECT_EQ(leadingInteger("42"), 42);
  EXPECT_EQ(leadingInteger(" \t-17x"), -17);
  EXPECT_EQ(leadingInteger(""), 0);
  EXPECT_EQ(leadingInteger("x12"), 0);
  EXPECT_EQ(leadingInteger("99999999999999999999"), 2147483647);
  EXPECT_EQ(leadingInteger("-99999999999999999999"), -2147483647 - 1);
}

}  // namespace
}  // namespace brisko
