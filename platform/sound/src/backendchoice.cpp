#include "sounddevice.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::atomic<std::uint64_t> gCaptureCompletions{0};
std::atomic<CaptureCompletionHook> gCaptureHook{nullptr};

class NoCaptureDevice final : public CaptureDevice {
public:
    explicit NoCaptureDevice(std::string why) : why_(std::move(why)) {}
    bool open(const StreamFormat&, CaptureSink&, std::string& error) override
    {
        error = why_;
        return false;
    }
    void close() override {}

private:
    std::string why_;
};

class NoReplayDevice final : public ReplayDevice {
public:
    explicit NoReplayDevice(std::string why) : why_(std::move(why)) {}
    bool open(const StreamFormat&, ReplaySource&, std::string& error) override
    {
        error = why_;
        return false;
    }
    void close() override {}

private:
    std::string why_;
};

std::mutex gProbeMutex;
std::function<std::string(bool)> gProbe;

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

SoundChoice chooseSoundBackend(bool capture, const char* setting, bool display,
                               const std::function<std::string(bool capture)>& missingDevice)
{
    if (setting && *setting) {
        if (std::strcmp(setting, "none") == 0)
            return {SoundBackend::None, "no sound device (SUITE_SOUND=none)"};
        if (std::strcmp(setting, "file") == 0)
            return {SoundBackend::File, {}};
        if (std::strcmp(setting, "portaudio") == 0)
            return {SoundBackend::PortAudio, {}};
        return {SoundBackend::None, std::string("SUITE_SOUND=") + setting + " is none of portaudio, file and none"};
    }
    std::string missing = missingDevice(capture);
    if (missing.empty())
        return {SoundBackend::PortAudio, {}};
    if (display)
        return {SoundBackend::None, missing + (capture ? " (SUITE_SOUND=file captures the demo sound instead)"
                                                       : " (SUITE_SOUND=file replays into SUITE_SOUND_OUT instead)")};
    return {SoundBackend::File, {}};
}

bool displayPresent(const char* qpaPlatform, const char* x11Display, const char* waylandDisplay)
{
    if (qpaPlatform && *qpaPlatform)
        return !startsWith(qpaPlatform, "offscreen") && !startsWith(qpaPlatform, "minimal");
    return (x11Display && *x11Display) || (waylandDisplay && *waylandDisplay);
}

void setSoundDeviceProbe(std::function<std::string(bool capture)> probe)
{
    std::lock_guard lock(gProbeMutex);
    gProbe = std::move(probe);
}

SoundChoice soundChoiceFor(bool capture)
{
    std::function<std::string(bool)> probe;
    {
        std::lock_guard lock(gProbeMutex);
        probe = gProbe;
    }
    return chooseSoundBackend(capture, std::getenv("SUITE_SOUND"),
                              displayPresent(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                             std::getenv("WAYLAND_DISPLAY")),
                              probe ? probe : portAudioMissingDevice);
}

SoundBackend soundBackendFor(bool capture) { return soundChoiceFor(capture).backend; }

const char* soundBackendName(SoundBackend backend)
{
    switch (backend) {
    case SoundBackend::PortAudio: return "portaudio";
    case SoundBackend::File: return "file";
    case SoundBackend::None: break;
    }
    return "none";
}

std::unique_ptr<CaptureDevice> makeCaptureDevice(const SoundChoice& choice)
{
    switch (choice.backend) {
    case SoundBackend::PortAudio: return makePortAudioCaptureDevice();
    case SoundBackend::File: return makeFileCaptureDevice();
    case SoundBackend::None: break;
    }
    return std::make_unique<NoCaptureDevice>(choice.whyNone);
}

std::unique_ptr<ReplayDevice> makeReplayDevice(const SoundChoice& choice)
{
    switch (choice.backend) {
    case SoundBackend::PortAudio: return makePortAudioReplayDevice();
    case SoundBackend::File: return makeFileReplayDevice();
    case SoundBackend::None: break;
    }
    return std::make_unique<NoReplayDevice>(choice.whyNone);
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
