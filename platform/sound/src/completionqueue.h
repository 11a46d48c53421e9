#pragma once
// Hands completions to their destination in the order they were made.
//
// Engines push completions while holding their own lock (so the order is the order of events)
// and call drain() after releasing it. drain() delivers everything pending, one deliverer at a
// time, so callbacks never overlap and never run under an engine lock (a callback may requeue).

#include "platform/wavebuffer.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace platform {

// The device's current session, shared with its completions. See platform/wavebuffer.h.
class WaveSessionCell {
public:
    std::uint64_t current() const { return current_.load(std::memory_order_acquire); }
    // Moves to a new, process-wide unique session number and returns it.
    std::uint64_t bump();

private:
    std::atomic<std::uint64_t> current_{0};
};

class CompletionQueue {
public:
    void setDelivery(WaveDelivery delivery);
    void push(WaveCompletion completion);
    void drain();

private:
    std::mutex pendingMutex_;
    std::deque<WaveCompletion> pending_;
    std::mutex deliverMutex_;
    WaveDelivery delivery_;
};

}  // namespace platform
