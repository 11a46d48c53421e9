// The spectrogram's transform, frame analysis, level scale, work order and analysis thread.
#include "frameanalysis.h"
#include "spectrofft.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

namespace strivo {
namespace {

// Waits (without a time limit on the result) until the condition holds; gives up after 20 s.
template <typename F>
bool eventually(F condition) {
  // The 20 s are 20000 sleeps of 1 ms, so slow conditions or late wake-ups stretch the limit.
  for (int i = 0; i < 20000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One more look, for a condition that came true during the last sleep.
  return condition();
}

// Here n is half the number of samples: 2n real values go in and the result overwrites them. Bins
// 0 and n of a real signal have no imaginary part, so their real parts share the first two places,
// and bin k between them sits at 2k and 2k + 1.
TEST(SpectroRealFft, MatchesTheDirectTransformInThePackedLayout) {
  for (const int n : {2, 8, 128, 512}) {
    SCOPED_TRACE(n);
    std::mt19937 random(n);
    std::uniform_real_distribution<float> sample(-1000.0f, 1000.0f);
    std::vector<float> x(2 * n);
    for (float& v : x) v = sample(random);
    std::vector<std::complex<double>> expected(n + 1);
    // The exponent is positive; a transform with the opposite sign would fail the imaginary parts
    // below.
    for (int k = 0; k <= n; ++k)
      for (int j = 0; j < 2 * n; ++j) expected[k] += double(x[j]) * std::polar(1.0, 2 * M_PI * j * k / (2 * n));
    std::vector<float> v = x;
    SpectroRealFft(v.data(), n);
    // This comes to n, which is 0.05% of the largest possible sum, 2n samples of 1000.
    const double tolerance = 1e-3 * 1000 * n;
    EXPECT_NEAR(v[0], expected[0].real(), tolerance);
    EXPECT_NEAR(v[1], expected[n].real(), tolerance);
    for (int k = 1; k < n; ++k) {
      EXPECT_NEAR(v[2 * k], expected[k].real(), tolerance) << k;
      EXPECT_NEAR(v[2 * k + 1], expected[k].imag(), tolerance) << k;
    }
  }
}

TEST(SpectroRealFft, ConstantAndAlternatingSequences) {
  std::vector<float> constant(16, 3.0f), alternating(16);
  for (int i = 0; i < 16; ++i) alternating[i] = i % 2 ? -1.0f : 1.0f;
  SpectroRealFft(constant.data(), 8);
  SpectroRealFft(alternating.data(), 8);
  // 16 samples of 3 add up to 48 in bin 0; the alternating ones add up to 16 in bin n, which is
  // packed at index 1.
  EXPECT_FLOAT_EQ(constant[0], 48.0f);
  EXPECT_FLOAT_EQ(alternating[1], 16.0f);
  for (int i = 1; i < 16; ++i) EXPECT_NEAR(constant[i], 0.0f, 1e-5) << i;
  for (int i = 0; i < 16; ++i) {
    if (i == 1) continue;
    EXPECT_NEAR(alternating[i], 0.0f, 1e-5) << i;
  }
}

// Writes the first winlen samples and leaves the rest of the slot as it was. The amplitude has to
// fit in 16 bits.
void fillTone(SpectrogramFrame& f, int winlen, int step, double cyclesPerSample, double amplitude) {
  f.winlen = winlen;
  f.step = step;
  for (int i = 0; i < winlen; ++i) f.samples[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * cyclesPerSample * i)));
}

// The bins are half the transform length, which is the smallest power of two from 256 up that
// holds the window. A window of 257 needs 512 points, hence 256 bins, and the tone peaks near bin
// 0.25 * 512 = 128.
TEST(FrameAnalyser, TransformSizeFollowsTheWindowLength) {
  struct Case { int winlen, bins; };
  const Case cases[] = {{42, 128}, {85, 128}, {256, 128}, {257, 256}, {512, 256}, {513, 512}, {784, 512}};
  FrameRing ring;
  FrameAnalyser analyser;
  for (const Case& c : cases) {
    SpectrogramFrame& f = ring[0];
    // A tone at a quarter of the rate lands in the bin at a quarter of the transform.
    fillTone(f, c.winlen, 8, 0.25, 10000);
    analyser.AnalyseFrame(f, ring);
    EXPECT_EQ(f.bins, c.bins) << c.winlen;
    const auto loudest = std::max_element(f.levels.begin(), f.levels.begin() + f.bins) - f.levels.begin();
    EXPECT_NEAR(loudest, c.bins / 2, 1) << c.winlen;
    EXPECT_EQ(f.framemax, f.levels[loudest]);
  }
}

// Zero power has no finite logarithm, so silence has to come out at a fixed level.
TEST(FrameAnalyser, SilenceIsMinus100DecibelsAndTheEnvelopeIsEmptyRange) {
  FrameRing ring;
  FrameAnalyser analyser;
  SpectrogramFrame& f = ring[3];
  f.winlen = 85;
  f.step = 32;
  f.samples.fill(0);
  analyser.AnalyseFrame(f, ring);
  for (int k = 0; k < f.bins; ++k) ASSERT_EQ(f.levels[k], -100.0f) << k;
  EXPECT_EQ(f.framemax, -100.0f);
  EXPECT_EQ(f.minimum, 0);
  EXPECT_EQ(f.maximum, 0);
  f.step = 0;  // no new samples: the envelope keeps its starting values
  analyser.AnalyseFrame(f, ring);
  // A minimum above the maximum marks the empty range. 32768 does not fit in a 16-bit sample, so
  // the field must be wider than the samples.
  EXPECT_EQ(f.minimum, 32768);
  EXPECT_EQ(f.maximum, -32768);
}

TEST(FrameAnalyser, EnvelopeCoversOnlyTheNewSamples) {
  FrameRing ring;
  FrameAnalyser analyser;
  SpectrogramFrame& f = ring[0];
  f.winlen = 85;
  // With a step of 4, samples 0 to 3 count, so the 900 at index 3 is the last one inside.
  f.step = 4;
  f.samples.fill(0);
  f.samples[1] = -700;
  f.samples[3] = 900;
  f.samples[4] = 30000;  // past the step
  analyser.AnalyseFrame(f, ring);
  EXPECT_EQ(f.minimum, -700);
  EXPECT_EQ(f.maximum, 900);
}

TEST(FrameAnalyser, WindowIsMadeOncePerLengthChange) {
  FrameRing ring;
  FrameAnalyser analyser;
  for (const int winlen : {85, 85, 85, 392, 392, 85}) {
    fillTone(ring[0], winlen, 8, 0.1, 1000);
    analyser.AnalyseFrame(ring[0], ring);
  }
  // Windows are made for the first 85, for 392 and again for the final 85, because just the latest
  // length is kept.
  EXPECT_EQ(analyser.windowsMade(), 3);
  EXPECT_EQ(analyser.windowLength(), 85);
}

TEST(FrameAnalyser, LevelScaleFallsSlowlyRisesWithLoudFramesAndKeeps20DecibelsAboveTheFloor) {
  FrameRing ring;
  FrameAnalyser analyser;
  SpectrogramFrame& f = ring[0];
  fillTone(f, 85, 32, 0.2, 20000);
  analyser.AnalyseFrame(f, ring);
  const float loud = f.framemax;
  // The level must clear the floor by more than 20 dB, or the top would be floor + 20 and not the
  // peak compared below.
  ASSERT_GT(loud, 20.0f);
  EXPECT_EQ(ring.peak.load(), loud);
  EXPECT_FLOAT_EQ(ring.floor.load(), 0.005f);
  EXPECT_EQ(f.top, loud);

  f.samples.fill(0);  // -100 dB: the floor drops to it, the peak falls by 0.001
  analyser.AnalyseFrame(f, ring);
  EXPECT_FLOAT_EQ(ring.peak.load(), loud - 0.001f);
  EXPECT_EQ(ring.floor.load(), -100.0f);
  EXPECT_FLOAT_EQ(f.top, loud - 0.001f);

  ring.peak = -90.0f;  // a peak within 20 dB of the floor: the top is floor + 20
  analyser.AnalyseFrame(f, ring);
  // The silent frame holds the floor at -100, so the top is -100 + 20 = -80, although the peak is
  // near -90.
  EXPECT_FLOAT_EQ(f.top, -80.0f);
}

TEST(WorkOrder, NewestCapturedFrameFirst) {
  FrameRing ring;
  ring.setWriteIndex(10);
  for (int i = 10; i < 13; ++i) ring.MarkCaptured(i);
  ASSERT_EQ(ring.writeIndex(), 13);
  std::vector<int> order;
  // A negative index means no captured slot is left. TakeSlot must clear the captured mark, or the
  // same slot would be found again and the loop would not end.
  for (int i; (i = FindCaptured(ring)) >= 0;) {
    ASSERT_TRUE(TakeSlot(ring[i]));
    EXPECT_EQ(ring[i].analysing.load(), 1);
    order.push_back(i);
  }
  EXPECT_EQ(order, (std::vector<int>{12, 11, 10}));
  EXPECT_FALSE(TakeSlot(ring[11])) << "a slot is taken once";
  // Searching wraps backwards through the start of the ring.
  ring.setWriteIndex(1);
  ring.MarkCaptured(4990);
  EXPECT_EQ(FindCaptured(ring), 4990);
}

TEST(AnalysisThread, AnalysesCapturedFramesAndStopsWhileWaiting) {
  FrameRing ring;
  AnalysisThread thread(ring);
  thread.Start();
  ASSERT_TRUE(thread.running());
  for (int i = 0; i < 20; ++i) {
    fillTone(ring[i], 85, 32, 0.1, 5000);
    ring.MarkCaptured(i);
  }
  // One Notify stands for twenty frames, so the thread has to go on searching until no captured
  // slot remains before it sleeps.
  ring.Notify();
  ASSERT_TRUE(eventually([&] {
    for (int i = 0; i < 20; ++i)
      if (ring[i].analysed.load() != 1) return false;
    return true;
  }));
  // Nothing more is waited for here, so the thread must have written the bins and cleared the
  // other two flags by the time it sets analysed.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(ring[i].captured.load(), 0);
    EXPECT_EQ(ring[i].analysing.load(), 0);
    EXPECT_EQ(ring[i].bins, 128);
  }
  // Now it waits for work; the stop flag ends it without taking a slot.
  ring[20].winlen = 85;
  ring.MarkCaptured(20);
  ring.Notify();
  ASSERT_TRUE(eventually([&] { return ring[20].analysed.load() == 1; }));
  thread.Stop();
  EXPECT_FALSE(thread.running());
  ring.MarkCaptured(21);
  ring.Notify();
  // Gives a thread that had outlived Stop the time to take slot 21 before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ring[21].captured.load(), 1) << "no thread takes it";
}

}  // namespace
}  // namespace strivo
