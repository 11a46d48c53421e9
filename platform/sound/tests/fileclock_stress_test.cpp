// The file device's clocks under many starts and stops from several threads: the real-time pacer
// never advances its client after stop() returned, and the manual test clock never advances a
// client after unregisterManualClient() returned. Only the clock code (no Qt), so that it also
// runs under ThreadSanitizer (label tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "fileclock.h"
#include "platform/soundbackend.h"

namespace platform {
namespace {

// Counts its frames and the calls that came while it was not attached.
class CountingClient : public ClockClient {
 public:
  void advance(std::uint64_t frames) override {
    frames_ += frames;
    if (!attached) ++late;
  }
  std::atomic<bool> attached{false};
  std::atomic<int> late{0};
  std::uint64_t frames() const { return frames_.load(); }

 private:
  std::atomic<std::uint64_t> frames_{0};
};

TEST(FileClockStress, ThePacerNeverAdvancesAfterStopReturns) {
  CountingClient client;
  RealTimePacer pacer;
  for (int cycle = 0; cycle < 300; ++cycle) {
    client.attached = true;
    pacer.start(client, 44100);
    if (cycle % 3 == 0) std::this_thread::yield();
    pacer.stop();
    client.attached = false;
  }
  EXPECT_EQ(client.late.load(), 0);
}

TEST(FileClockStress, TheManualClockNeverAdvancesAClientAfterItLeft) {
  constexpr int kClients = 4, kCycles = 400;
  std::vector<CountingClient> clients(kClients);
  std::atomic<int> leaving{kClients};
  std::vector<std::thread> threads;
  for (CountingClient& c : clients)
    threads.emplace_back([&c, &leaving] {
      for (int cycle = 0; cycle < kCycles; ++cycle) {
        c.attached = true;
        registerManualClient(&c);
        std::this_thread::yield();
        unregisterManualClient(&c);
        c.attached = false;
      }
      --leaving;
    });
  // The test's clock keeps moving while the devices come and go.
  std::uint64_t moves = 0;
  while (leaving.load() > 0) {
    soundTestClock().advance(64);
    ++moves;
  }
  for (std::thread& t : threads) t.join();
  soundTestClock().advance(64);  // nobody is registered any more
  for (const CountingClient& c : clients) {
    EXPECT_EQ(c.late.load(), 0);
    EXPECT_EQ(c.frames() % 64, 0u);
    EXPECT_LE(c.frames(), 64 * moves);
  }
}

}  // namespace
}  // namespace platform
