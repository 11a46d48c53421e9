// The worker's passes against the display side, the way the frame timer and the paint drive them,
// with no pause between ticks: frames arrive whole and in order, the ring never holds more than
// 18 unshown frames, and a Start in between begins a fresh run. Also run under ThreadSanitizer
// (label tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "simulation.h"

namespace lamello {
namespace {

TEST(SimulationStress, PassesAndTheDisplayShareTheRingSafely) {
  std::atomic<int> next{0};
  Simulation sim([&] { return static_cast<double>(++next); });
  ASSERT_TRUE(sim.valid());
  constexpr int kStarts = 4, kFramesPerStart = 60;
  for (int start = 0; start < kStarts; ++start) {
    sim.waitForWorker();
    sim.resetForStart();
    ASSERT_TRUE(sim.startPass());
    int last = -1;  // the last input sample of the frame shown before, -1 before the first
    int shown = 0;
    // Ticks until enough frames were shown, however the two threads interleave.
    for (int tick = 0; shown < kFramesPerStart; ++tick) {
      ASSERT_LE(sim.unconsumed(), 18);
      sim.advanceShown();
      const int consumed = sim.consume([&](const SimFrame& f) {
        ASSERT_EQ(f.count, 8);
        // Each frame continues where the one before ended: its samples were all written.
        for (int i = 0; i < f.count; ++i) {
          const int sample = static_cast<int>(f.input[i]);
          if (last >= 0) {
            ASSERT_EQ(sample, last + 1) << "start " << start << ", tick " << tick;
          }
          last = sample;
        }
      });
      shown += consumed;
      sim.startPassIfRoom();
      if (consumed == 0) std::this_thread::yield();
    }
  }
}

}  // namespace
}  // namespace lamello
