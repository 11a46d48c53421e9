#include "sounddevice.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

std::atomic<std::uint64_t> gCaptureCompletions{0};
std::atomic<CaptureCompletionHook> gCaptureHook{nullptr};

class NoCaptureDevice final : public CaptureDevice {
public:
    bool open(const StreamFormat&, CaptureSink&, std::string& error) override
    {
        error = "no sound input device (SUITE_SOUND=none)";
        return false;
    }
    void close() override {}
};

class NoReplayDevice final : public ReplayDevice {
public:
    bool open(const StreamFormat&, ReplaySource&, std::string& error) override
    {
        error = "no sound output device (SUITE_SOUND=none)";
        return false;
    }
    void close() override {}
};

}  // namespace

SoundBackend soundBackendFor(bool capture)
{
    const char* choice = std::getenv("SUITE_SOUND");
    if (choice && std::strcmp(choice, "none") == 0)
        return SoundBackend::None;
    if (choice && std::strcmp(choice, "file") == 0)
        return SoundBackend::File;
    if (choice && std::strcmp(choice, "portaudio") == 0)
        return SoundBackend::PortAudio;
    return portAudioHasDevice(capture) ? SoundBackend::PortAudio : SoundBackend::File;
}

const char* soundBackendName(SoundBackend backend)
{
    switch (backend) {
    case SoundBackend::PortAudio: return "portaudio";
    case SoundBackend::File: return "file";
    case SoundBackend::None: break;
    }
    return "none";
}

std::unique_ptr<CaptureDevice> makeCaptureDevice(SoundBackend backend)
{
    switch (backend) {
    case SoundBackend::PortAudio: return makePortAudioCaptureDevice();
    case SoundBackend::File: return makeFileCaptureDevice();
    case SoundBackend::None: break;
    }
    return std::make_unique<NoCaptureDevice>();
}

std::unique_ptr<ReplayDevice> makeReplayDevice(SoundBackend backend)
{
    switch (backend) {
    case SoundBackend::PortAudio: return makePortAudioReplayDevice();
    case SoundBackend::File: return makeFileReplayDevice();
    case SoundBackend::None: break;
    }
    return std::make_unique<NoReplayDevice>();
}

std::uint64_t captureCompletionCount() { return gCaptureCompletions.load(); }

void setCaptureCompletionHook(CaptureCompletionHook hook) { gCaptureHook.store(hook); }

void countCaptureCompletion()
{
    const std::uint64_t n = gCaptureCompletions.fetch_add(1) + 1;
    if (CaptureCompletionHook hook = gCaptureHook.load())
        hook(n);
}

}  // namespace platform
