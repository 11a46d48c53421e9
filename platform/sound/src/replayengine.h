#pragma once
// The queue behind WaveOut: caller-owned buffers played gaplessly in order.

#include "wavequeue.h"

#include <atomic>

namespace platform {

class ReplayEngine final : public WaveQueue<ReplayDevice>, public ReplaySource {
public:
    ~ReplayEngine();

    bool open(const StreamFormat& format, WaveDelivery delivery, std::string& error);
    bool write(WaveBuffer* buffer);
    bool pause();
    bool restart();
    bool reset();
    bool close();

    bool isPaused() const;
    std::uint64_t position() const;
    void setVolume(std::uint32_t volume) { volume_.store(volume); }
    std::uint32_t volumeWord() const override { return volume_.load(); }
    std::uint64_t queuedFramesPulled() const override;

    std::size_t pull(std::uint8_t* out, std::size_t count) override;

private:
    bool setPaused(bool paused);

    bool paused_ = false;
    std::uint64_t position_ = 0;       // queued frames pulled by the device
    mutable std::uint64_t heard_ = 0;  // the last position reported: it never goes back
    std::atomic<std::uint32_t> volume_{0xFFFFFFFFu};
};

}  // namespace platform
