#pragma once
// CMemPlay: replays blocks of 16-bit mono samples from memory on the default output, as fast as
// its owner supplies them, through four buffers allocated once for the life of the object.
//
// Lifecycle (user-interface thread): the owner opens it with a window that receives the device's
// completions as platform::WaveEvent (one ReplayDone per returned buffer, one ReplayClosed when
// the device closes), writes blocks, reports each returned buffer with Done and stops it. Open and
// close never allocate. The owner hands each completion to Belongs first: completions of an
// earlier opening that arrive after a new Open are not this opening's and must be dropped, or
// they would count down the new queue and put a fifth buffer in flight.

#include "lossprocessing.h"

#include "platform/waveout.h"

#include <array>
#include <cstdint>
#include <vector>

class QObject;

namespace muffeo {

class CMemPlay : public BlockOutput {
public:
    static constexpr int kBuffers = 4;
    static constexpr int kBufferBytes = 32000;

    CMemPlay();
    ~CMemPlay() override;  // Stop
    CMemPlay(const CMemPlay&) = delete;
    CMemPlay& operator=(const CMemPlay&) = delete;

    // 1 opened, 0 not: 0 at once when already open; "Failed to open replay device" (warning box)
    // when the device cannot be opened. 16-bit mono at `rate`.
    int Open(QObject* window, int rate);
    // Copies min(bytes, buffer bytes) into the next buffer and queues it; returns the bytes
    // queued. 0 when not open or when all four buffers are still queued; a device error stops
    // replay and returns 0; bytes <= 0 queue nothing and return bytes.
    int Write(const std::int16_t* samples, int bytes) override;
    // A buffer came back: the queued count goes down, and at 0 or less the device closes.
    void Done();
    // When open: hands back every queued buffer and closes.
    void Stop();
    // When open: closes the device.
    void Close();
    // The per-stream volume word (kept while closed, applied at every open).
    void SetVolume(std::uint32_t volume) override { device_.setVolume(volume); }

    // True when a completion is this opening's, or arrives while closed (then it only counts down
    // and the block made for it is refused). False for one of an earlier opening while open.
    bool Belongs(const platform::WaveCompletion& completion) const;

    bool IsOpen() const { return open_ != 0; }
    int QueuedCount() const { return queued_; }
    int BufferBytes() const { return bufferBytes_; }
    std::uint32_t Volume() const { return device_.volume(); }

private:
    void InitHeaders(int blockAlign);

    int open_ = 0;
    platform::WaveOut device_;
    std::array<platform::WaveBuffer, kBuffers> headers_{};
    std::array<std::vector<char>, kBuffers> data_;
    int bufferBytes_ = kBufferBytes;
    int current_ = 0;
    int queued_ = 0;
    std::uint64_t openSession_ = 0;
};

}  // namespace muffeo
