#include "analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "signals.h"

namespace brisko {
namespace {

Settings settingsFor(int type, int rate, int size, int preEmp = 1) {
  Settings s;
  s.DType = type;
  s.SampleRate = rate;
  s.FFTSize = size;
  s.PreEmp = preEmp;
  return s;
}

// Runs the analysis `times` over the same buffer, as successive captured buffers would.
void runTimes(Analysis& a, const std::vector<std::int16_t>& samples, const Settings& s, int times = 12) {
  for (int i = 0; i < times; ++i) a.run(samples.data(), s);
}

double readoutHz(const Readout& r) { return std::atof(r.frequency.c_str()); }

TEST(BriskoAnalysis, SpectraPutATonePeakOnItsFrequencyWithinOneBin) {
  struct Case { int type, rate, size, preEmp; double hz; };
  const Case cases[] = {
      {Spectrum, 11025, 1024, 1, 1000},     {Spectrum, 8000, 128, 0, 1234.5},
      {Spectrum, 44100, 16384, 1, 3001.7},  {Spectrum, 22050, 2048, 0, 440},
      // The liftered spectrum is broad; these tones lie away from the DC end of the spectrum.
      {SmoothedSpectrum, 11025, 1024, 1, 128 * 11025 / 1024.0}, {SmoothedSpectrum, 8000, 128, 0, 2518.75},
      {SmoothedSpectrum, 44100, 8192, 1, 5515.9}, {SmoothedSpectrum, 44100, 1024, 0, 13230},
  };
  for (const Case& c : cases) {
    const Settings s = settingsFor(c.type, c.rate, c.size, c.preEmp);
    Analysis a;
    runTimes(a, test::toneSamples(c.hz, c.rate, c.size), s);
    const double bin = double(c.rate) / c.size;
    const Readout r = a.peakReadout(s);
    EXPECT_NEAR(readoutHz(r), c.hz, bin) << c.type << " " << c.rate << " " << c.size << " " << r.frequency;
    EXPECT_NEAR(a.peakIndex() * bin, c.hz, bin);
    EXPECT_EQ(r.level.substr(r.level.size() - 2), "dB");
  }
}

TEST(BriskoAnalysis, FilterbanksLightTheBandThatHoldsTheTone) {
  struct Case { int type, rate, size, band; };
  const Case cases[] = {
      {Filterbank, 11025, 1024, 3},  {Filterbank, 8000, 128, 10},  {Filterbank, 44100, 16384, 15},
      {AuditoryFilterbank, 11025, 1024, 2}, {AuditoryFilterbank, 8000, 512, 8},
      {AuditoryFilterbank, 44100, 4096, 14}, {AuditoryFilterbank, 22050, 2048, 0},
  };
  for (const Case& c : cases) {
    const Settings s = settingsFor(c.type, c.rate, c.size);
    const int half = c.size / 2;
    const Bands bands = c.type == Filterbank ? linearBands(half) : auditoryBands(half, c.rate);
    const double hz = binHz(s, bands[c.band].ctr);
    Analysis a;
    runTimes(a, test::toneSamples(hz, c.rate, c.size), s);
    EXPECT_EQ(a.peakBand(), c.band) << c.type << " " << c.rate << " " << hz;
    EXPECT_EQ(a.peakIndex(), bands[c.band].ctr);
    EXPECT_DOUBLE_EQ(a.peakValue(), a.bandLevels()[c.band]);
    EXPECT_NEAR(readoutHz(a.peakReadout(s)), hz, 0.06);
  }
}

TEST(BriskoAnalysis, FilterbankBandsFollowTheirScales) {
  const Bands linear = linearBands(512);
  EXPECT_EQ(linear[0].lo, 0);
  EXPECT_EQ(linear[15].hi, 511);  // the top band ends at the last bin
  for (int j = 1; j < kBandCount; ++j) EXPECT_GT(linear[j].ctr, linear[j - 1].ctr);
  // Auditory bands from 100 Hz to half the rate: the first starts at the bin of 100 Hz and the
  // bands widen with frequency.
  const Bands erb = auditoryBands(512, 8000);
  EXPECT_EQ(erb[0].lo, static_cast<int>(100.0 * 512 / 4000 + 1e-6));
  EXPECT_GE(erb[15].hi, 500);
  EXPECT_GT(erb[15].hi - erb[15].lo, 4 * (erb[1].hi - erb[1].lo));
}

TEST(BriskoAnalysis, CepstrumGivesThePulseRate) {
  struct Case { int rate, size; double hz; };
  const Case cases[] = {{8000, 1024, 125}, {8000, 2048, 100}, {11025, 1024, 250}, {44100, 2048, 441},
                        {16000, 1024, 200}, {22050, 4096, 150}};
  for (const Case& c : cases) {
    const Settings s = settingsFor(Cepstrum, c.rate, c.size);
    Analysis a;
    runTimes(a, test::pulseTrain(c.hz, c.rate, c.size), s);
    ASSERT_TRUE(a.pitchFound());
    const int period = static_cast<int>(std::lround(c.rate / c.hz));
    EXPECT_NEAR(a.peakIndex(), period, 1) << c.rate << " " << c.hz;
    EXPECT_NEAR(readoutHz(a.peakReadout(s)), c.hz, c.hz / period + 0.1);
    EXPECT_EQ(a.peakValue(), s.DBRange);  // the scale top of the cepstrum
  }
}

TEST(BriskoAnalysis, CepstrumSearchesTwoToTwentyMilliseconds) {
  // At 11025 Hz the window is quefrency 22 .. 219: a pulse every 10 samples (1102.5 Hz) is outside
  // it, so the peak is not at 10.
  const Settings s = settingsFor(Cepstrum, 11025, 1024);
  Analysis a;
  runTimes(a, test::pulseTrain(1102.5, 11025, 1024), s);
  EXPECT_GE(a.peakIndex(), 22);
  EXPECT_LT(a.peakIndex(), 220);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(a.smoothed()[k], 0.0);
}

TEST(BriskoAnalysis, SmoothedSpectrumLiftersTheHarmonicsAway) {
  // A 125 Hz pulse train at 8000 Hz: harmonics every 16 bins of 1024 points, deep valleys between
  // them in the spectrum; the lifter keeps quefrencies below 16 (2 ms), shorter than the 64-sample
  // period, so the smoothed spectrum has no harmonic ripple left.
  const auto pulses = test::pulseTrain(125, 8000, 1024);
  auto ripple = [&](int type) {
    const Settings s = settingsFor(type, 8000, 1024, 0);
    Analysis a;
    runTimes(a, pulses, s, 30);
    double worst = 0;
    for (int h = 4; h < 28; ++h)  // harmonic bin 16h against the valley half-way to the next
      worst = std::max(worst, std::abs(a.smoothed()[16 * h] - a.smoothed()[16 * h + 8]));
    return worst;
  };
  EXPECT_GT(ripple(Spectrum), 20);
  EXPECT_LT(ripple(SmoothedSpectrum), 3);
}

TEST(BriskoAnalysis, CepstrumWithAnEmptyPitchWindowHasNoFrequency) {
  // 128 points at 44100 Hz: quefrencies reach 63, the window starts at 88.
  const Settings s = settingsFor(Cepstrum, 44100, 128);
  Analysis a;
  runTimes(a, test::pulseTrain(200, 44100, 128), s, 2);
  EXPECT_FALSE(a.pitchFound());
  EXPECT_EQ(a.peakReadout(s).frequency, "");
}

TEST(BriskoAnalysis, SilenceSettlesAtMinus50dBWithThePeakInBinZero) {
  const Settings s = settingsFor(Spectrum, 11025, 1024);
  const std::vector<std::int16_t> silence(1024, 1234);  // all samples equal: nothing after the mean
  Analysis a;
  a.run(silence.data(), s);
  EXPECT_EQ(a.peakIndex(), 0);
  EXPECT_EQ(a.peakReadout(s).frequency, "    0.0Hz");
  EXPECT_EQ(a.peakReadout(s).level, "-10.0dB");  // 20 % of the way from 0 to -50
  a.run(silence.data(), s);
  EXPECT_EQ(a.peakReadout(s).level, "-18.0dB");
  runTimes(a, silence, s, 200);
  for (int k = 0; k < 512; ++k) ASSERT_NEAR(a.smoothed()[k], -50, 1e-9);
  EXPECT_EQ(a.peakReadout(s).level, "-50.0dB");
}

TEST(BriskoAnalysis, ResetStartsTheSmoothingAfresh) {
  const Settings s = settingsFor(Spectrum, 8000, 256);
  const auto tone = test::toneSamples(1000, 8000, 256);
  Analysis a;
  a.run(tone.data(), s);
  const double first = a.peakValue();
  runTimes(a, tone, s, 40);
  EXPECT_GT(a.peakValue(), first * 4);
  a.reset();
  EXPECT_EQ(a.peakValue(), 0);
  EXPECT_EQ(a.peakIndex(), 0);
  for (int k = 0; k < 128; ++k) ASSERT_EQ(a.smoothed()[k], 0.0);
  a.run(tone.data(), s);
  EXPECT_DOUBLE_EQ(a.peakValue(), first);
}

TEST(BriskoAnalysis, AnalysesTheRightChannelOnlyWhenAskedTo) {
  Settings s;
  EXPECT_FALSE(s.analysesRight());
  s.Channels = ChannelBoth;
  EXPECT_FALSE(s.analysesRight());
  s.Channels = ChannelRight;
  EXPECT_TRUE(s.analysesRight());
}

// Clicks of 20000 at i % period == 7 over seeded noise in -1000 .. 1000, in integer arithmetic so
// that analysis_reference.py makes the very same samples.
std::vector<std::int16_t> clicksInNoise(int n, int period, std::uint64_t seed) {
  std::vector<std::int16_t> s(n);
  std::uint64_t state = seed;
  for (int i = 0; i < n; ++i) {
    state = (state * 1103515245 + 12345) % (1ull << 31);
    s[i] = static_cast<std::int16_t>(static_cast<int>((state >> 16) % 2001) - 1000 + (i % period == 7 ? 20000 : 0));
  }
  return s;
}

// The smoothed cepstrum after one buffer, from S = 0, and after a second one, against the
// documented steps computed in double precision with numpy (analysis_reference.py): 0.2 of the
// cepstral power / N (plus 0.8 of the old value) at every quefrency from 5 up, the sum over all
// of them, and the pitch peak. Silence floors every log
// power at -5, which leaves Y = 5 at index 0 only and a flat cepstrum of 25 / N.
TEST(BriskoAnalysisReference, CepstrumStateAfterTheFirstBuffer) {
  const Settings s = settingsFor(Cepstrum, 11025, 1024);
  Analysis a;
  a.run(clicksInNoise(1024, 90, 20).data(), s);
  struct Value { int k; double S; };
  const Value values[] = {{5, 1.1438838277311898},     {6, 2.045000596577527},    {45, 0.0009178520274325364},
                          {89, 0.05660770272092498},    {90, 20.562468962577096},  {91, 0.002546077417850374},
                          {180, 6.285301847300296},     {511, 0.1087469687047072}};
  for (const Value& v : values) EXPECT_NEAR(a.smoothed()[v.k], v.S, 1e-4 * v.S + 1e-6) << "quefrency " << v.k;
  double sum = 0;
  for (int k = 0; k < 512; ++k) sum += a.smoothed()[k];
  EXPECT_NEAR(sum, 80.56500212440281, 1e-3);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(a.smoothed()[k], 0.0);
  EXPECT_EQ(a.peakIndex(), 90);
  EXPECT_EQ(a.peakReadout(s).frequency, "  122.5Hz");

  // A second buffer (clicks every 77 samples) is smoothed onto the first: 0.2 new + 0.8 old.
  a.run(clicksInNoise(1024, 77, 21).data(), s);
  const Value second[] = {{5, 1.7209824503365345}, {77, 25.46625335425297}, {90, 16.561704908331937},
                          {154, 6.4242725352384085}, {511, 0.08920267876103256}};
  for (const Value& v : second) EXPECT_NEAR(a.smoothed()[v.k], v.S, 1e-4 * v.S + 1e-6) << "quefrency " << v.k;
  sum = 0;
  for (int k = 0; k < 512; ++k) sum += a.smoothed()[k];
  EXPECT_NEAR(sum, 150.0109839288438, 1e-3);
  EXPECT_EQ(a.peakIndex(), 77);

  // The first five quefrencies are 0 even when S held another analysis's values.
  Analysis after;
  after.run(clicksInNoise(1024, 90, 20).data(), settingsFor(Spectrum, 11025, 1024));
  after.run(clicksInNoise(1024, 90, 20).data(), s);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(after.smoothed()[k], 0.0) << "quefrency " << k;

  Analysis quiet;
  const std::vector<std::int16_t> silence(1024, 1234);
  quiet.run(silence.data(), s);
  for (int k = 5; k < 512; ++k) ASSERT_NEAR(quiet.smoothed()[k], 0.0048828125, 1e-9) << "quefrency " << k;
}

// With the mouse over quefrency 1 the cepstrum reads the sample rate itself (a period of one
// sample), with the level of S[1], which the cepstrum keeps at 0.
TEST(BriskoAnalysisReference, CepstrumMouseAtQuefrencyOneReadsTheSampleRate) {
  struct Case { int rate, size, mouseX, width; const char* frequency; };
  const Case cases[] = {{8000, 1024, 1, 512, "8000.0Hz"},
                        {11025, 256, 5, 512, "11025.0Hz"},  // columns 4 .. 7 of 512 hold quefrency 1
                        {44100, 16384, 1, 8192, "44100.0Hz"}};
  for (const Case& c : cases) {
    const Settings s = settingsFor(Cepstrum, c.rate, c.size);
    Analysis a;
    a.run(clicksInNoise(c.size, 90, 20).data(), s);
    const Readout r = a.mouseReadout(c.mouseX, c.width, s);
    EXPECT_EQ(r.frequency, c.frequency) << c.rate;
    EXPECT_EQ(r.level, " 0.0dB") << c.rate;
  }
}

// The last bin, H - 1, at the largest FFT size: each analysis's S there after one buffer against
// numpy (analysis_reference.py), and the mouse readout at the pane's last column.
TEST(BriskoAnalysisReference, LastBinAtTheLargestFftSize) {
  struct Case { int type; double last, beforeLast, tolerance; };
  const Case cases[] = {{Spectrum, 21.225460959951754, 17.871950159099075, 1e-3},
                        {SmoothedSpectrum, 0.944713143404663, 0.9350922089849218, 1e-3},
                        {Cepstrum, 0.005872870620229051, 0.024113848713867913, 1e-5}};
  const auto samples = clicksInNoise(kMaxFftSize, 300, 7);
  for (const Case& c : cases) {
    const Settings s = settingsFor(c.type, 44100, kMaxFftSize);
    Analysis a;
    a.run(samples.data(), s);
    const int last = kMaxFftSize / 2 - 1;
    EXPECT_NEAR(a.smoothed()[last], c.last, c.tolerance) << c.type;
    EXPECT_NEAR(a.smoothed()[last - 1], c.beforeLast, c.tolerance) << c.type;
    const Readout r = a.mouseReadout(last, last + 1, s);
    char level[32];
    std::snprintf(level, sizeof level, "%4.1fdB", c.last);
    EXPECT_EQ(r.level, level) << c.type;
    EXPECT_EQ(r.frequency, c.type == Cepstrum ? "   5.4Hz" : "22047.3Hz") << c.type;  // 44100 / 8191, 8191 * 44100 / 16384
  }
}

TEST(BriskoAnalysis, MouseReadouts) {
  const auto tone = test::toneSamples(1000, 8000, 1024);
  struct Case { int type; int mouseX; const char* frequency; };
  // Pane 512 wide over 512 bins at 8000 Hz / 1024: column x is bin x, 7.8125 Hz per bin.
  const Case cases[] = {
      {Spectrum, 128, "1000.0Hz"},
      {SmoothedSpectrum, 64, " 500.0Hz"},
      {Cepstrum, 80, " 100.0Hz"},   // 8000 / 80
      {Cepstrum, 0, ""},             // quefrency 0 has no frequency
      {Filterbank, 256, "2000.0Hz"},
      {AuditoryFilterbank, 100, ""},
      {Spectrum, 512, "1000.0Hz"},  // the right edge is outside: the peak (bin 128)
      {Spectrum, -1, "1000.0Hz"},
  };
  for (const Case& c : cases) {
    const Settings s = settingsFor(c.type, 8000, 1024);
    Analysis a;
    runTimes(a, tone, s);
    const Readout r = a.mouseReadout(c.mouseX, 512, s);
    EXPECT_EQ(r.frequency, c.frequency) << c.type << " at " << c.mouseX;
    if (c.type == AuditoryFilterbank) {
      EXPECT_EQ(r.level, "");
    }
  }
  // The filterbank's level is the level of the bar under the mouse.
  const Settings s = settingsFor(Filterbank, 8000, 1024);
  Analysis a;
  runTimes(a, tone, s);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%4.1fdB", a.bandLevels()[5]);
  EXPECT_EQ(a.mouseReadout(5 * 32 + 3, 512, s).level, expected);
  std::snprintf(expected, sizeof expected, "%4.1fdB", a.bandLevels()[a.peakBand()]);
  EXPECT_EQ(a.mouseReadout(600, 512, s).level, expected);
}

}  // namespace
}  // namespace brisko
