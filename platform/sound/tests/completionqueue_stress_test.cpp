// The completion queue under engines on several threads that push and drain at once (callback
// delivery, as a driver thread uses it): every completion is delivered once, each engine's in the
// order pushed, and deliveries never overlap. Also run under ThreadSanitizer (label tsan); Qt is
// linked for the event delivery but not used on this path.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "completionqueue.h"

namespace platform {
namespace {

TEST(CompletionQueueStress, ConcurrentPushesAreDeliveredOnceInOrderOneAtATime) {
  constexpr int kEngines = 4, kPushes = 3000;
  std::vector<WaveBuffer> engines(kEngines);  // a completion's buffer names its engine
  // Written by deliveries only: since they never overlap, plain values are enough.
  std::vector<std::uint64_t> delivered(kEngines, 0);
  int outOfOrder = 0;
  std::atomic<int> inside{0}, overlaps{0};
  CompletionQueue queue;
  queue.setDelivery(WaveDelivery::toCallback([&](const WaveCompletion& c) {
    if (inside.fetch_add(1) != 0) ++overlaps;
    const auto engine = static_cast<std::size_t>(c.buffer - engines.data());
    if (c.session != delivered[engine] + 1) ++outOfOrder;
    delivered[engine] = c.session;
    inside.fetch_sub(1);
  }));
  std::vector<std::thread> threads;
  for (int e = 0; e < kEngines; ++e)
    threads.emplace_back([&, e] {
      for (std::uint64_t n = 1; n <= kPushes; ++n) {
        WaveCompletion c;
        c.buffer = &engines[e];
        c.session = n;
        queue.push(std::move(c));
        if (n % 7 == 0 || n == kPushes) queue.drain();
      }
    });
  for (std::thread& t : threads) t.join();
  queue.drain();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(outOfOrder, 0);
  for (int e = 0; e < kEngines; ++e) EXPECT_EQ(delivered[e], std::uint64_t(kPushes)) << e;
}

}  // namespace
}  // namespace platform
