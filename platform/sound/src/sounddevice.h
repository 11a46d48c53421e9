#pragma once
// What a backend provides to the capture and replay engines.
//
// A device runs from open() to close(). A capture device pushes every frame it captures into
// its sink (16-bit, at the rate and channel count opened) from its own thread, or from the
// caller of soundTestClock().advance(). A replay device pulls frames from its source the same
// way. close() stops the device and waits until no push or pull is in progress; it is never
// called while the engine's lock is held, since a push or pull takes that lock. A device that
// stops of itself says so through DeviceClient::deviceFailed; close() releases it all the same.

#include "platform/soundbackend.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// What a device reports to its engine besides frames.
class DeviceClient {
public:
    // The device has stopped of itself: its server went away, or it stopped calling back. Called
    // at most once per open, from a thread of the device's; close() waits until it has returned.
    virtual void deviceFailed(const std::string& why) = 0;

protected:
    ~DeviceClient() = default;
};

class CaptureSink : public DeviceClient {
public:
    virtual void capture(const std::int16_t* frames, std::size_t count) = 0;

protected:
    ~CaptureSink() = default;
};

class ReplaySource : public DeviceClient {
public:
    // Fills `count` frames of `out` in the opened format (raw bytes): queued sound first, silence
    // after it. Returns the number of frames taken from the queue.
    virtual std::size_t pull(std::uint8_t* out, std::size_t count) = 0;
    // Called by the device after it has moved on (once per period or pull): the buffers whose
    // every frame has now been heard (ReplayDevice::heardFrames) come back as played. A buffer
    // whose frames have only been pulled is still on its way to the ear.
    virtual void settle() = 0;
    virtual std::uint32_t volumeWord() const = 0;
    // Queued frames pulled since the device opened (resets do not restart the count).
    virtual std::uint64_t queuedFramesPulled() const = 0;

protected:
    ~ReplaySource() = default;
};

struct StreamFormat {
    int rate = 44100;
    int channels = 2;
    int bits = 16;
    int blockAlign() const { return channels * bits / 8; }
};

// The formats every backend takes: 1000 .. 192000 Hz, mono or stereo, 8 or 16 bits.
inline bool supportedFormat(const StreamFormat& f)
{
    return f.rate >= 1000 && f.rate <= 192000 && (f.channels == 1 || f.channels == 2) && (f.bits == 8 || f.bits == 16);
}

class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;
    virtual bool open(const StreamFormat& format, CaptureSink& sink, std::string& error) = 0;
    virtual void close() = 0;
    // Why the last close() found that the device had stopped of itself at that moment (its sound
    // server went away just then); "" when it stopped as asked.
    virtual std::string failureAtClose() const { return {}; }
};

class ReplayDevice {
public:
    virtual ~ReplayDevice() = default;
    virtual bool open(const StreamFormat& format, ReplaySource& source, std::string& error) = 0;
    virtual void close() = 0;
    // As CaptureDevice::failureAtClose.
    virtual std::string failureAtClose() const { return {}; }
    // How many of the `pulled` queued frames (counted as queuedFramesPulled() counts them) have
    // been heard: what still sits in a converter or in the device's buffers, or waits out its
    // latency, has not. Never more than has reached the device's output. Called from any thread
    // while open, with the source's lock held, so it must not call back into the source.
    virtual std::uint64_t heardFrames(std::uint64_t pulled) const { return pulled; }
};

// The part of `pendingSeconds` of output (still to reach the ear, at the opened `rate`) plus
// `bufferedFrames` (pulled but not yet sent to the device) that is queued sound rather than the
// `trailingSilence` frames of silence pulled after the queue ran dry.
std::uint64_t unheardQueuedFrames(double pendingSeconds, double bufferedFrames, std::uint64_t trailingSilence,
                                  int rate);

// The backend an open uses, and why there is none when there is none.
struct SoundChoice {
    SoundBackend backend = SoundBackend::None;
    std::string whyNone;
};

// The choice from what it depends on: the SUITE_SOUND setting (null or empty: unset), whether
// the programs show their windows on a screen, and why PortAudio has no device for the direction
// (empty when it has one; asked only when the setting leaves it open). Unset, PortAudio is used
// when it has a device; without one, a program on a screen has no device (its user is told,
// rather than handed the demo sound as if it were a microphone), while a run without a screen
// uses the file device.
SoundChoice chooseSoundBackend(bool capture, const char* setting, bool display,
                               const std::function<std::string(bool capture)>& missingDevice);

// Whether the programs show their windows on a screen, from QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY (null: unset): a platform set to offscreen or minimal has none; unset, either
// display variable gives one.
bool displayPresent(const char* qpaPlatform, const char* x11Display, const char* waylandDisplay);

// The choice for an open now, from the environment and PortAudio.
SoundChoice soundChoiceFor(bool capture);

// Tests: why PortAudio has no device is asked of `probe` instead (null: PortAudio again).
void setSoundDeviceProbe(std::function<std::string(bool capture)> probe);

std::unique_ptr<CaptureDevice> makeCaptureDevice(const SoundChoice& choice);
std::unique_ptr<ReplayDevice> makeReplayDevice(const SoundChoice& choice);

// Per-backend factories.
std::unique_ptr<CaptureDevice> makeFileCaptureDevice();
std::unique_ptr<ReplayDevice> makeFileReplayDevice();
std::unique_ptr<CaptureDevice> makePortAudioCaptureDevice();
std::unique_ptr<ReplayDevice> makePortAudioReplayDevice();
// Why PortAudio has no default device for the direction (it cannot start, or found none); empty
// when it has one.
std::string portAudioMissingDevice(bool capture);

// Counts a live capture completion and calls the hook.
void countCaptureCompletion();

}  // namespace platform
