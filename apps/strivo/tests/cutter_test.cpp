// Cutting capture buffers into overlapping frames of the ring.
#include "framecutter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace strivo {
namespace {

// A ramp that keeps counting across buffers, so each frame's first sample tells where it began.
std::vector<std::int16_t> ramp(int start, int count) {
  std::vector<std::int16_t> s(count);
  for (int i = 0; i < count; ++i) s[i] = static_cast<std::int16_t>((start + i) % 30000);
  return s;
}

void analyseAll(FrameRing& ring) {
  for (int i = 0; i < kRingSize; ++i)
    if (ring[i].captured.load()) {
      ring[i].captured = 0;
      ring[i].analysed = 1;
    }
}

TEST(FrameCutter, OverlappingFramesStepApartAcrossBuffers) {
  FrameRing ring;
  FrameCutter cutter;
  const DerivedSettings d = Derive(SpectrogramSettings{});
  cutter.Configure(d);
  EXPECT_EQ(cutter.Cut(ramp(0, 1792).data(), 1792, ring), 54);
  EXPECT_EQ(cutter.held(), 64);
  EXPECT_EQ(cutter.Cut(ramp(1792, 1792).data(), 1792, ring), 56);
  EXPECT_EQ(ring.writeIndex(), 110);
  for (int i = 0; i < 110; ++i) {
    ASSERT_EQ(ring[i].samples[0], 32 * i) << i;
    ASSERT_EQ(ring[i].samples[84], 32 * i + 84) << i;
    EXPECT_EQ(ring[i].winlen, 85);
    EXPECT_EQ(ring[i].step, 32);
    EXPECT_EQ(ring[i].captured.load(), 1);
    EXPECT_EQ(ring[i].analysed.load(), 0);
  }
}

TEST(FrameCutter, StopsAtABusySlotAndDropsTheOldestHeldSamplesWhenFull) {
  FrameRing ring;
  FrameCutter cutter;
  const DerivedSettings d = Derive(SpectrogramSettings{});
  cutter.Configure(d);
  ring.setWriteIndex(4990);
  ring[4995].analysing = 1;  // being analysed counts as busy too
  int next = 0;
  EXPECT_EQ(cutter.Cut(ramp(next, 1792).data(), 1792, ring), 5);
  next += 1792;
  EXPECT_EQ(ring.writeIndex(), 4995);
  EXPECT_EQ(cutter.held(), 1792 - 5 * 32);
  // More buffers while the slot stays busy: the carry never overflows, the oldest samples go.
  for (int b = 0; b < 3; ++b, next += 1792) {
    EXPECT_EQ(cutter.Cut(ramp(next, 1792).data(), 1792, ring), 0);
    EXPECT_EQ(cutter.held(), std::min(1632 + (b + 1) * 1792, 2 * 1792));
  }
  ring[4995].analysing = 0;
  analyseAll(ring);
  const int cut = cutter.Cut(ramp(next, 1792).data(), 1792, ring);
  next += 1792;
  EXPECT_EQ(cut, (2 * 1792 - 85) / 32 + 1);
  // The first frame now starts at the oldest sample kept: two buffers before the newest.
  EXPECT_EQ(ring[4995].samples[0], (next - 2 * 1792) % 30000);
  EXPECT_EQ(ring[4995].samples[1], (next - 2 * 1792 + 1) % 30000);
}

TEST(FrameCutter, ACapturedSlotAtTheWriteIndexStopsTheCut) {
  FrameRing ring;
  FrameCutter cutter;
  cutter.Configure(Derive(SpectrogramSettings{}));
  // After 5000 frames without analysis the writer meets its own first frame again.
  int frames = 0, next = 0;
  for (int b = 0; b < 100; ++b, next += 1792) frames += cutter.Cut(ramp(next, 1792).data(), 1792, ring);
  EXPECT_EQ(frames, kRingSize);
  EXPECT_EQ(ring.writeIndex(), 0);
  EXPECT_EQ(ring[0].samples[0], 0) << "the oldest frame is not overwritten";
}

TEST(FrameRing, ResetMakesEverySlotAnEmptyAnalysedFrameThatKeepsItsStep) {
  FrameRing ring;
  FrameCutter cutter;
  cutter.Configure(Derive(SpectrogramSettings{}));
  cutter.Cut(ramp(0, 1792).data(), 1792, ring);
  ring[3].levels.fill(42.0f);
  ring[3].minimum = -5;
  ring.Reset();
  EXPECT_EQ(ring.writeIndex(), 0);
  for (int i : {0, 3, 53, 4999}) {
    const SpectrogramFrame& f = ring[i];
    EXPECT_EQ(f.analysed.load(), 1);
    EXPECT_EQ(f.captured.load() + f.analysing.load() + f.drawn.load(), 0);
    EXPECT_EQ(f.levels[7], 0.0f);
    EXPECT_EQ(f.bins, 512);
    EXPECT_EQ(f.top, 100.0f);
    EXPECT_EQ(f.minimum, 0);
    EXPECT_EQ(f.maximum, 0);
  }
  EXPECT_EQ(ring[3].step, 32) << "the columns keep their tick marks";
}

}  // namespace
}  // namespace strivo
