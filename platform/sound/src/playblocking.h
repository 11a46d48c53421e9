#pragma once
// The parts of playBlocking: the output it drives and the wait for the sound to be played, each
// replaceable so that a refusing or silent device and the time limit can be exercised.

#include "platform/soundbackend.h"
#include "platform/wavebuffer.h"
#include "platform/waveout.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

// The output a blocking replay drives: open, write one buffer, close.
class BlockingOutput {
public:
    virtual bool open(int rate, int channels, WaveDelivery delivery) = 0;
    virtual bool write(WaveBuffer* buffer) = 0;
    // Stops the device; an unplayed buffer is handed back before it returns.
    virtual void close() = 0;

protected:
    ~BlockingOutput() = default;
};

// The default output, 16-bit.
class WaveOutBlockingOutput final : public BlockingOutput {
public:
    bool open(int rate, int channels, WaveDelivery delivery) override;
    bool write(WaveBuffer* buffer) override;
    void close() override;

private:
    WaveOut out_;
};

// Waits on `wake` (with `lock` held) until `played()` holds or `limit` has passed; returns played().
using BoundedWait = std::function<bool(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                                       std::chrono::milliseconds limit, const std::function<bool()>& played)>;

// The steady-clock wait.
bool waitAtMost(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, std::chrono::milliseconds limit,
                const std::function<bool()>& played);

// Slack for the device's start and output latency on top of the sound's own duration.
constexpr std::chrono::milliseconds kBlockingPlayMargin{5000};

// How long replay of `frames` frames at `rate` may take before it is given up: the duration,
// rounded up to whole milliseconds, plus the margin.
std::chrono::milliseconds blockingPlayLimit(std::size_t frames, int rate);

// playBlocking on a given output and wait.
BlockingPlayResult playBlockingOn(BlockingOutput& out, const BoundedWait& wait, const std::int16_t* samples,
                                  std::size_t count, int rate, int channels);

}  // namespace platform
