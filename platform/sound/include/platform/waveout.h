#pragma once
// Sound replay on the default output: caller-owned buffers played gaplessly in queue order.
//
// Lifecycle, all calls from the owner's thread (the user-interface thread for window delivery):
//   open(rate, channels, bits, delivery)  -> false with errorText() when no device can be opened
//   write(b) ...                          queue buffers; each comes back as a ReplayDone
//                                          completion once played (bytesUsed == bytes): heard,
//                                          the converter's delay and the device's latency past,
//                                          so closing after the last one loses nothing
//   pause() / restart()                   hold and resume the queue (the device stays open)
//   reset()                               hands back every queued buffer (bytesUsed = bytes heard
//                                          of it); position returns to 0; not paused afterwards
//   close()                               reset, release the device, then one ReplayClosed
//                                          completion after the last ReplayDone
// close() may be called from a completion handler (window delivery). Completions of reset/close
// arrive after the call has returned and are marked handedBack. The destructor closes the device
// (its ReplayClosed is still posted to a receiver that lives on). Calls on a closed device fail
// harmlessly (false, position 0).
//
// A device that stops playing of itself (its sound server went away or stopped answering) hands
// every queued buffer back, sends a DeviceFailed completion and then ReplayClosed; from then on it
// counts as closed (errorText() says why, close() only releases what is left and returns false).
// One whose server goes just as close() runs is closed all the same, and the DeviceFailed
// completion comes after the buffers, before ReplayClosed. No open, write, stop or close waits on
// the sound server without a bound.
//
// Any rate from 1000 to 192000 Hz plays; the backend resamples where the device refuses it, and
// converts mono and 8-bit samples as needed. The file backend writes exactly the bytes queued, in
// the format opened, whatever the volume; the PortAudio backend applies the volume.

#include "platform/wavebuffer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class ReplayEngine;

class WaveOut {
public:
    WaveOut();
    ~WaveOut();
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    // True when open() would accept the format (rate 1000 .. 192000, channels 1|2, bits 8|16).
    static bool formatSupported(int rate, int channels, int bits);

    // False when already open, when the format is not supported, or when the backend has no
    // output device; errorText() says why.
    bool open(int rate, int channels, int bits, WaveDelivery delivery);

    // Queues a buffer; bytes must be a whole number of frames (a trailing part frame is not
    // played). False when closed or invalid (null data, already queued).
    bool write(WaveBuffer* buffer);

    bool pause();
    bool restart();
    bool reset();
    bool close();

    bool isOpen() const;
    bool isPaused() const;
    std::uint64_t session() const;

    // Frames played since open or the last reset; it stops while the queue is empty or paused.
    std::uint64_t position() const;

    // The volume word: low 16 bits the left channel, high 16 bits the right, 0xFFFF full. It
    // belongs to this stream, may be set open or closed, and starts at 0xFFFFFFFF. Mono streams
    // use the left word.
    void setVolume(std::uint32_t volume);
    std::uint32_t volume() const;

    // Why the last open failed ("" after a successful one), or why the device then stopped of
    // itself (after a DeviceFailed completion).
    const std::string& errorText() const;
    std::string backendName() const;

private:
    std::unique_ptr<ReplayEngine> engine_;
    mutable std::string error_;
};

}  // namespace platform
