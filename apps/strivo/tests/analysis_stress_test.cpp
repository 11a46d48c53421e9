// The analysis thread started and stopped many times while frames arrive: every Stop returns (the
// thread never sleeps through the stop flag), no slot is left half analysed, and a thread started
// afterwards takes every frame still waiting. Also run under ThreadSanitizer (label tsan).
#include <gtest/gtest.h>

#include <thread>

#include "frameanalysis.h"

namespace strivo {
namespace {

TEST(AnalysisThreadStress, StartAndStopNeverLeaveAThreadAsleepOrAFrameHalfDone) {
  FrameRing ring;
  AnalysisThread thread(ring);
  constexpr int kCycles = 3000;
  int next = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    thread.Start();
    // Every other cycle hands the thread a frame, so that Stop meets it both busy and asleep.
    if (cycle % 2 == 0) {
      SpectrogramFrame& f = ring[next];
      if (f.free()) {
        f.winlen = 64;
        f.step = 16;
        for (int i = 0; i < 64; ++i) f.samples[i] = static_cast<std::int16_t>((i * 977 + cycle) % 2000 - 1000);
        ring.MarkCaptured(next);
        ring.Notify();
        next = (next + 1) % kRingSize;
      }
    }
    thread.Stop();
    ASSERT_FALSE(thread.running());
    for (int i = 0; i < next; ++i) ASSERT_EQ(ring[i].analysing.load(), 0) << "slot " << i << " in cycle " << cycle;
  }
  // Whatever the stops left captured is analysed by the next thread.
  thread.Start();
  for (bool waiting = true; waiting;) {
    waiting = false;
    for (int i = 0; i < next; ++i) waiting = waiting || ring[i].analysed.load() != 1;
    if (waiting) std::this_thread::yield();
  }
  thread.Stop();
  for (int i = 0; i < next; ++i) {
    EXPECT_EQ(ring[i].captured.load(), 0) << i;
    EXPECT_EQ(ring[i].bins, 128) << i;
  }
}

}  // namespace
}  // namespace strivo
