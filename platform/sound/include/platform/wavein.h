#pragma once
// Sound capture from the default input: caller-owned buffers filled in queue order.
//
// Lifecycle, all calls from the owner's thread (the user-interface thread for window delivery):
//   open(rate, channels, bits, delivery)  -> false with errorText() when no device can be opened
//   addBuffer(b) ...                      queue empty buffers (also while running)
//   start()                               the device begins filling the buffer at the head
//   ... each full buffer comes back as a CaptureData completion (bytesUsed == bytes);
//       the owner copies the samples out and queues it again with addBuffer
//   stop()                                pauses capture; a partly filled head buffer comes back,
//                                          empty queued buffers stay queued; start() resumes
//   reset()                               stops and hands back every queued buffer
//   close()                               reset, then releases the device
// Completions of reset/stop/close arrive after the call has returned (window delivery) and are
// marked handedBack; those of reset and close are stale, while a stop keeps the session (the part
// buffer holds real samples). The destructor closes the device. Calls on a closed device fail
// harmlessly (false).
//
// While no buffer is queued (the owner is late to queue one again), what the device captures waits
// in a backlog of one second of sound; addBuffer fills the buffer from it at once, so a full one
// comes back straight away (with callback delivery, on the thread that queued it; from inside the
// callback, after the callback returns). An owner late by less than the backlog loses nothing.
// Frames that arrive while the backlog is full are lost: framesLost() counts them, and when the
// owner queues again after such a stall, standard error says how much sound it cost. stop(),
// reset() and close() empty the backlog.
//
// A device that stops delivering of itself (its sound server went away or stopped answering)
// hands every queued buffer back and then sends a DeviceFailed completion; from then on it counts
// as closed (errorText() says why, close() only releases what is left and returns false). One
// whose server goes just as close() runs is closed all the same, and the DeviceFailed completion
// comes after the buffers. No open, start, stop or close waits on the sound server without a bound.
//
// Samples arrive at the rate and channel count asked for: the backend resamples and mixes or
// duplicates channels where the device cannot run the format itself. The backend is chosen at
// each open (platform/soundbackend.h).

#include "platform/wavebuffer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class CaptureEngine;

class WaveIn {
public:
    WaveIn();
    ~WaveIn();
    WaveIn(const WaveIn&) = delete;
    WaveIn& operator=(const WaveIn&) = delete;

    // rate 1000 .. 192000 Hz, channels 1 or 2, bits 8 or 16. False when already open, when the
    // format is not supported, or when the backend has no input device; errorText() says why.
    bool open(int rate, int channels, int bits, WaveDelivery delivery);
    bool open(int rate, int channels, WaveDelivery delivery) { return open(rate, channels, 16, std::move(delivery)); }

    // Queues a buffer (bytes > 0, data set; not already queued). False when closed or invalid.
    bool addBuffer(WaveBuffer* buffer);

    bool start();
    bool stop();
    bool reset();
    bool close();

    bool isOpen() const;
    bool isRunning() const;
    // The current session number (0 while never opened); see platform/wavebuffer.h.
    std::uint64_t session() const;
    // Frames captured into buffers since open.
    std::uint64_t framesCaptured() const;
    // Frames lost since open: captured while no buffer was queued and the backlog was full.
    std::uint64_t framesLost() const;
    // Why the last open failed ("" after a successful one), or why the device then stopped of
    // itself (after a DeviceFailed completion).
    const std::string& errorText() const;
    // "portaudio", "file" or "none": the backend of the current or last open.
    std::string backendName() const;

private:
    std::unique_ptr<CaptureEngine> engine_;
    mutable std::string error_;
};

}  // namespace platform
