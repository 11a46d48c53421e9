/*
 * Drives SignalSource one sample at a time and compares what it gives with values worked out here
 * for a rate of 44100 Hz. Each test makes its own source, because phase, read position, frequency
 * and amplitude carry over from one call to the next. Tests of a generator select the type first,
 * then draw a run long enough to hold several periods. Tests of the file signal also call Restart,
 * which takes the read position back to sample 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <numbers>

#include "filter/response.h"
#include "signalsource.h"

namespace lamello {
namespace {

// Rounds as a display with one decimal would, so 69.99999 and 70.00001 both compare equal to
// "70.0".
std::string oneDecimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// Moves the source on by n samples, so a second call continues where the first one ended.
std::vector<double> draw(SignalSource& s, int n) {
  std::vector<double> out(static_cast<std::size_t>(n));
  for (double& v : out) v = s.NextSample();
  return out;
}

TEST(SignalSource, StartsAsA500HzSinewaveAt60dB) {
  SignalSource s;
  EXPECT_EQ(s.signalType(), kSinewave);
  EXPECT_EQ(s.GetFrequency(), 500.0);
  EXPECT_NEAR(s.GetAmplitudeDb(), 60.0, 1e-12);
  EXPECT_EQ(s.GetLoudness(), 0);
  EXPECT_EQ(s.GetSignalName(), "Sinewave");
  // The first sample is one phase step in, not at phase 0.
  EXPECT_NEAR(s.NextSample(), 10000.0 * std::sin(2 * std::numbers::pi * 500.0 / 44100.0), 1e-9);
}

// Twelve semitones double 500 Hz to 1000 Hz. A hundred more would pass 300 kHz, so the upper limit
// must hold; from there 100 Hz is about 80 steps down, and 200 steps are more than enough to reach
// the lower one.
TEST(SignalSource, FrequencyStepsAreSemitonesClampedTo100To10000) {
  SignalSource s;
  for (int i = 0; i < 12; ++i) s.StepFrequency(+1);
  EXPECT_NEAR(s.GetFrequency(), 1000.0, 1e-9);
  for (int i = 0; i < 100; ++i) s.StepFrequency(+1);
  EXPECT_EQ(s.GetFrequency(), 10000.0);
  for (int i = 0; i < 200; ++i) s.StepFrequency(-1);
  EXPECT_EQ(s.GetFrequency(), 100.0);
  s.StepFrequency(0);
  EXPECT_EQ(s.GetFrequency(), 100.0);
}

// Decibels count from amplitude 10, so 10000 is 60 dB. Ten steps multiply it by the square root of
// 10, giving 31622.78; an eleventh would give about 35481 and stops at 31623. That is 70 dB above
// the lower limit, which a hundred steps down must reach.
TEST(SignalSource, AmplitudeStepsAreDecibelsClampedTo10To31623) {
  SignalSource s;
  for (int i = 0; i < 10; ++i) s.StepAmplitude(+1);
  EXPECT_NEAR(s.GetAmplitude(), 31622.7766, 1e-3);
  EXPECT_EQ(oneDecimal(s.GetAmplitudeDb()), "70.0");
  s.StepAmplitude(+1);
  EXPECT_EQ(s.GetAmplitude(), 31623.0);
  for (int i = 0; i < 100; ++i) s.StepAmplitude(-1);
  EXPECT_EQ(s.GetAmplitude(), 10.0);
  EXPECT_NEAR(s.GetAmplitudeDb(), 0.0, 1e-12);
}

// Both values must still be the starting ones, so that a generator chosen later plays as it was
// set before the file.
TEST(SignalSource, StepsAreIgnoredWhileTheFileSignalPlays) {
  SignalSource s;
  s.SetSignalType(kFile);
  s.StepFrequency(+1);
  s.StepAmplitude(-1);
  EXPECT_EQ(s.GetFrequency(), 500.0);
  EXPECT_EQ(s.GetAmplitude(), 10000.0);
}

TEST(SignalSource, FileSignalPlaysItsSamplesOnceThenSilence) {
  SignalSource s;
  s.setFileSamples(SignalSource::NewDocumentTone());
  ASSERT_EQ(s.fileSampleCount(), 10000u);
  // Not heard while another type plays.
  EXPECT_EQ(s.NextSample(), 10000.0 * std::sin(2 * std::numbers::pi * 500.0 / 44100.0));
  // The type is chosen before Restart, and the draws then begin at the first sample of the file.
  s.SetSignalType(kFile);
  s.Restart();
  const std::vector<double> out = draw(s, 10002);
  // The phase here is i, not i + 1: the file begins at phase 0, unlike the sinewave above. Index
  // 11 is near the crest (11000 / 44100 is 0.249 of a period), 22 is near the next zero crossing
  // and 9999 is the last sample. Truncation matches samples stored as whole numbers.
  for (int i : {0, 1, 11, 22, 9999}) {
    EXPECT_EQ(out[static_cast<std::size_t>(i)], std::trunc(25000.0 * std::sin(2 * std::numbers::pi * 1000.0 * i / 44100.0)));
  }
  EXPECT_EQ(out[10000], 0.0);
  EXPECT_EQ(out[10001], 0.0);
  s.Restart();
  EXPECT_EQ(s.readPosition(), 0);
  EXPECT_EQ(s.NextSample(), 0.0);  // sample 0 of the tone
  EXPECT_EQ(s.NextSample(), std::trunc(25000.0 * std::sin(2 * std::numbers::pi * 1000.0 / 44100.0)));
}

// Having no samples is a valid state: the source gives zeros, and the name falls back to "File"
// until one is set.
TEST(SignalSource, FileSignalWithoutSamplesIsSilent) {
  SignalSource s;
  s.SetSignalType(kFile);
  EXPECT_EQ(s.NextSample(), 0.0);
  EXPECT_EQ(s.GetSignalName(), "File");
  s.setName("speech.wav");
  EXPECT_EQ(s.GetSignalName(), "speech.wav");
}

TEST(SignalSource, PulseRepeatsEvery1470SamplesHighForEight) {
  SignalSource s;
  s.SetSignalType(kPulse);
  // Stopping ten samples short of five periods keeps the sixth pulse, due near sample 7349, out of
  // the count.
  const std::vector<double> out = draw(s, 1470 * 5 - 10);  // five whole pulses
  std::vector<int> starts, widths;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != 0.0) {
      EXPECT_EQ(out[i], 10000.0);
      // A nonzero sample after a zero one, or at the very beginning, opens a new pulse; those that
      // follow only widen it.
      if (i == 0 || out[i - 1] == 0.0) {
        starts.push_back(static_cast<int>(i));
        widths.push_back(0);
      }
      ++widths.back();
    }
  }
  ASSERT_EQ(starts.size(), 5u);
  // The first pulse starts one phase step in, at sample 0; the others come every 1470 samples.
  EXPECT_EQ(starts[0], 0);
  // Starts at 2 because the first pulse begins one phase step into its period, so the gap after it
  // may differ from 1470.
  for (std::size_t i = 2; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 1470);
  for (int w : widths) {
    EXPECT_GE(w, 8);
    EXPECT_LE(w, 9);
  }
}

TEST(SignalSource, GeneratorsHaveTheirShapesAndNeverClip) {
  struct Case {
    int type;
    double low, high;  // range of the samples over several periods at amplitude 31623
  };
  const double a = 31623.0;
  const Case cases[] = {
      {kSinewave, -a, a},  {kTwoSinewaves, -2 * a, 2 * a}, {kSquareWave, -a, a},
      {kSawtooth, -a, a},  {kPulseTrain, 0, a},            {kWhiteNoise, -a, a},
  };
  for (const Case& c : cases) {
    SignalSource s;
    // Ten steps give 31622.78 and the one after the loop lands on the limit, 31623, the loudest
    // setting. Two sinewaves then reach 63246, beyond the 16-bit range, and must still come out
    // whole.
    for (int i = 0; i < 10; ++i) s.StepAmplitude(+1);
    s.StepAmplitude(+1);
    s.SetSignalType(c.type);
    const std::vector<double> out = draw(s, 44100);
    double lo = 1e9, hi = -1e9;
    for (double v : out) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_GE(lo, c.low - 1e-6) << c.type;
    EXPECT_LE(hi, c.high + 1e-6) << c.type;
    // Each reaches near both ends of its range: nothing is clipped to full scale.
    EXPECT_GT(hi, c.high * 0.95) << c.type;
    // The pulse train's lowest value is exactly 0, which is not less than 0 * 0.95, so that case
    // needs the small allowance.
    EXPECT_LT(lo, c.low * 0.95 + (c.low == 0 ? 1e-6 : 0)) << c.type;
  }
}

TEST(SignalSource, PulseTrainIsHighForEightStepsPerPeriod) {
  SignalSource s;  // 500 Hz: 88.2 samples per period
  s.SetSignalType(kPulseTrain);
  // Ten whole periods at eight high samples each make 80; one either way allows for where the
  // edges fall between samples.
  const std::vector<double> out = draw(s, 882);
  int high = 0;
  for (double v : out) high += v != 0.0;
  EXPECT_GE(high, 79);
  EXPECT_LE(high, 81);
}

TEST(SignalSource, SawtoothWithoutH1HasNoEnergyAtTheFundamental) {
  SignalSource s;
  s.SetSignalType(kSawtoothNoH1);
  // 44100 samples hold 500 whole periods; correlate with the first two harmonics.
  const std::vector<double> out = draw(s, 44100);
  double c1 = 0, s1 = 0, c2 = 0, s2 = 0;
  for (std::size_t n = 0; n < out.size(); ++n) {
    // n + 1 follows the generator, whose first sample is one step in. Over whole periods the other
    // harmonics cancel out of each sum.
    const double p = 2 * std::numbers::pi * 500.0 * static_cast<double>(n + 1) / 44100.0;
    c1 += out[n] * std::cos(p);
    s1 += out[n] * std::sin(p);
    c2 += out[n] * std::cos(2 * p);
    s2 += out[n] * std::sin(2 * p);
  }
  const double h1 = std::hypot(c1, s1), h2 = std::hypot(c2, s2);
  // Measured against the second harmonic, so the limit does not depend on the amplitude.
  EXPECT_LT(h1, 0.05 * h2);
}

TEST(SignalSource, VowelResonatorsHaveUnitGainAtZeroHertz) {
  SignalSource s;
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(s.resonator(i), nullptr);
    // Unit gain at 0 Hz means a resonator leaves a constant level unchanged.
    EXPECT_NEAR(filterresponse(s.resonator(i), 0.0, 44100.0), 1.0, 1e-12) << i;
  }
  // [i] F1 peaks at 300 Hz.
  EXPECT_GT(filterresponse(s.resonator(0), 300.0, 44100.0), filterresponse(s.resonator(0), 600.0, 44100.0));
}

TEST(SignalSource, VowelCommandClearsItsResonatorsBeforeTheNextSample) {
  SignalSource a;
  a.SetSignalType(kVowelA);
  // Leaves the resonators ringing; if that state survived, the sample after the restart would
  // differ from that of a new source.
  draw(a, 500);
  a.SetSignalType(kVowelA);  // clears the [a] chain
  a.Restart();
  const double afterClear = a.NextSample();
  SignalSource b;
  b.SetSignalType(kVowelA);
  EXPECT_DOUBLE_EQ(afterClear, b.NextSample());
  // A vowel is audible and periodic.
  const std::vector<double> out = draw(b, 4410);
  double energy = 0;
  for (double v : out) energy += v * v;
  EXPECT_GT(energy, 0.0);
}

// The name that selects a type and the name it reports can differ, as "Two Sinewaves" and "2
// Sinewaves" do. An unknown name selects the sinewave, so the row for "sinewave" does not show
// whether case matters.
TEST(SignalSource, NamesSelectTypes) {
  const struct {
    const char* combo;
    int type;
    const char* printed;
  } cases[] = {
      {"Sinewave", kSinewave, "Sinewave"},           {"Two Sinewaves", kTwoSinewaves, "2 Sinewaves"},
      {"Pulse", kPulse, "Pulse"},                    {"Pulse Train", kPulseTrain, "Pulse train"},
      {"Square Wave", kSquareWave, "Square wave"},   {"[i] Vowel", kVowelI, "[i] vowel"},
      {"[a] Vowel", kVowelA, "[a] vowel"},           {"White Noise", kWhiteNoise, "White noise"},
      {"Sawtooth", kSawtooth, "Sawtooth"},           {"Sawtooth (no H1)", kSawtoothNoH1, "Sawtooth (no H1)"},
      {"sinewave", kSinewave, "Sinewave"},           {"Anything", kSinewave, "Sinewave"},
  };
  for (const auto& c : cases) {
    SignalSource s;
    s.SetSignalType(SignalSource::TypeForName(c.combo));
    EXPECT_EQ(s.signalType(), c.type) << c.combo;
    EXPECT_EQ(s.GetSignalName(), c.printed) << c.combo;
  }
}

}  // namespace
}  // namespace lamello
