#pragma once
// The queue behind WaveIn: caller-owned buffers filled in order from what the device captures.
// What arrives while no buffer is queued waits in a bounded backlog and fills the next buffers as
// they are queued again; what does not fit there is counted as lost.

#include "capturebacklog.h"
#include "wavequeue.h"

namespace platform {

class CaptureEngine final : public WaveQueue<CaptureDevice>, public CaptureSink {
public:
    ~CaptureEngine();

    bool open(const StreamFormat& format, WaveDelivery delivery, std::string& error);
    bool addBuffer(WaveBuffer* buffer);
    bool start();
    bool stop();
    bool reset();
    bool close();

    bool isRunning() const;
    std::uint64_t framesCaptured() const;
    std::uint64_t framesLost() const;

    void capture(const std::int16_t* frames, std::size_t count) override;
    void deviceFailed(const std::string& why) override;

private:
    // Copies up to `count` frames into the buffer at the head of the queue, and hands it over
    // when full (lock held). Returns how many frames it took.
    std::size_t fillHead(const std::int16_t* frames, std::size_t count);
    // Moves what waits in the backlog into the queued buffers (lock held).
    void fillFromBacklog();
    // Says on standard error what a stall has cost, once the owner queues again after it.
    void sayLoss();

    bool running_ = false;
    std::uint64_t frames_ = 0;
    CaptureBacklog backlog_;
    std::uint64_t lost_ = 0;         // frames that found neither a buffer nor room in the backlog
    std::uint64_t lostUnsaid_ = 0;   // of those, not yet said
};

}  // namespace platform
