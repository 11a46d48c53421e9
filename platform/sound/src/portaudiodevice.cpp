// The PortAudio backend: callback streams on the default devices (a JACK server's when one runs),
// float samples, our own resampling where a device refuses the rate asked for.

#include "resampler.h"
#include "sampleconvert.h"
#include "sounddevice.h"

#include <portaudio.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

namespace {

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void quietJack(const char*) {}

std::atomic<bool> gTerminated{false};

// Initialises PortAudio once for the process, with the sound stacks' diagnostics silenced.
// Gives PortAudio's error (paNoError when it is ready).
PaError portAudioStart()
{
    static PaError result = [] {
        snd_lib_error_set_handler(quietAlsa);
        jack_set_error_function(quietJack);
        jack_set_info_function(quietJack);
        setenv("JACK_NO_START_SERVER", "1", 0);  // look for a running server, never start one
        const PaError e = Pa_Initialize();
        if (e != paNoError)
            return e;
        std::atexit([] {
            gTerminated = true;
            Pa_Terminate();
        });
        return e;
    }();
    return result;
}

bool portAudioReady() { return portAudioStart() == paNoError; }

// The device to use: a running JACK server's default, else the default host's.
PaDeviceIndex chooseDevice(bool capture)
{
    if (!portAudioReady())
        return paNoDevice;
    const PaHostApiIndex jack = Pa_HostApiTypeIdToHostApiIndex(paJACK);
    if (jack >= 0) {
        const PaHostApiInfo* info = Pa_GetHostApiInfo(jack);
        const PaDeviceIndex d = capture ? info->defaultInputDevice : info->defaultOutputDevice;
        if (d != paNoDevice)
            return d;
    }
    return capture ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
}

// Opens (without starting) a callback stream in one direction at `format`'s rate when the device takes it, else at
// the device's own rate; channels as asked when the device has them, else as many as it has.
PaStream* openStream(bool capture, const StreamFormat& format, PaStreamCallback* callback, void* user,
                     int& deviceRate, int& deviceChannels, std::string& error)
{
    const PaDeviceIndex device = chooseDevice(capture);
    if (device == paNoDevice) {
        error = capture ? "no sound input device" : "no sound output device";
        return nullptr;
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    const int maxChannels = capture ? info->maxInputChannels : info->maxOutputChannels;
    PaStreamParameters p{};
    p.device = device;
    p.channelCount = std::max(1, std::min(format.channels, maxChannels));
    p.sampleFormat = paFloat32;
    p.suggestedLatency = capture ? info->defaultLowInputLatency : info->defaultHighOutputLatency;
    const PaStreamParameters* in = capture ? &p : nullptr;
    const PaStreamParameters* out = capture ? nullptr : &p;
    deviceRate = format.rate;
    if (Pa_IsFormatSupported(in, out, deviceRate) != paFormatIsSupported)
        deviceRate = int(std::lround(info->defaultSampleRate));
    deviceChannels = p.channelCount;
    PaStream* stream = nullptr;
    const PaError e = Pa_OpenStream(&stream, in, out, deviceRate, paFramesPerBufferUnspecified, paClipOff, callback, user);
    if (e == paNoError)
        return stream;
    error = Pa_GetErrorText(e);
    return nullptr;
}

bool startStream(PaStream*& stream, std::string& error)
{
    const PaError e = Pa_StartStream(stream);
    if (e == paNoError)
        return true;
    error = Pa_GetErrorText(e);
    Pa_CloseStream(stream);
    stream = nullptr;
    return false;
}

// False, with the stream closed, when the resampler between the device's rate and ours failed.
bool usable(const StreamResampler& resampler, PaStream*& stream, std::string& error)
{
    if (resampler.error().empty())
        return true;
    error = resampler.error();
    Pa_CloseStream(stream);
    stream = nullptr;
    return false;
}

void closeStream(PaStream*& stream)
{
    if (stream && !gTerminated) {
        Pa_AbortStream(stream);  // returns once the callback has finished
        Pa_CloseStream(stream);
    }
    stream = nullptr;
}

class PortAudioCaptureDevice final : public CaptureDevice {
public:
    ~PortAudioCaptureDevice() override { close(); }

    bool open(const StreamFormat& format, CaptureSink& sink, std::string& error) override
    {
        sink_ = &sink;
        channels_ = format.channels;
        stream_ = openStream(true, format, &PortAudioCaptureDevice::callback, this, deviceRate_, deviceChannels_,
                             error);
        if (!stream_)
            return false;
        resampler_.emplace(deviceRate_, format.rate, channels_);
        if (!usable(*resampler_, stream_, error))
            return false;
        return startStream(stream_, error);
    }

    void close() override { closeStream(stream_); }

private:
    static int callback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* user)
    {
        auto* self = static_cast<PortAudioCaptureDevice*>(user);
        if (input)
            self->process(static_cast<const float*>(input), frames);
        return paContinue;
    }

    void process(const float* input, std::size_t frames)
    {
        mapped_.resize(frames * std::size_t(channels_));
        mapChannels(input, deviceChannels_, mapped_.data(), channels_, frames);
        resampler_->push(mapped_.data(), frames);
        resampled_.resize(resampler_->available() * std::size_t(channels_));
        const std::size_t n = resampler_->pull(resampled_.data(), resampled_.size() / std::size_t(channels_));
        pcm_.resize(n * std::size_t(channels_));
        for (std::size_t i = 0; i < pcm_.size(); ++i)
            pcm_[i] = floatToPcm16(resampled_[i]);
        if (n > 0)
            sink_->capture(pcm_.data(), n);
    }

    PaStream* stream_ = nullptr;
    CaptureSink* sink_ = nullptr;
    int channels_ = 2, deviceRate_ = 44100, deviceChannels_ = 2;
    std::optional<StreamResampler> resampler_;
    std::vector<float> mapped_, resampled_;
    std::vector<std::int16_t> pcm_;
};

class PortAudioReplayDevice final : public ReplayDevice {
public:
    ~PortAudioReplayDevice() override { close(); }

    bool open(const StreamFormat& format, ReplaySource& source, std::string& error) override
    {
        source_ = &source;
        format_ = format;
        stream_ = openStream(false, format, &PortAudioReplayDevice::callback, this, deviceRate_, deviceChannels_,
                             error);
        if (!stream_)
            return false;
        resampler_.emplace(format.rate, deviceRate_, format.channels);
        if (!usable(*resampler_, stream_, error))
            return false;
        if (const PaStreamInfo* info = Pa_GetStreamInfo(stream_))
            reportedLatency_ = info->outputLatency;
        heardFrom_ = 0.0;
        trailingSilence_ = 0;
        {
            std::lock_guard lock(snapshotMutex_);
            snapshot_ = {};
        }
        return startStream(stream_, error);
    }

    void close() override { closeStream(stream_); }

    std::uint64_t heardFrames(std::uint64_t pulled) const override
    {
        Snapshot s;
        {
            std::lock_guard lock(snapshotMutex_);
            s = snapshot_;
        }
        const std::uint64_t unheard =
            unheardQueuedFrames(s.heardFrom - secondsNow(), s.buffered, s.trailingSilence, format_.rate);
        return std::min(pulled, s.pulled - std::min(s.pulled, unheard));
    }

private:
    // What had been pulled, and when all of it will have been heard, at the end of a callback:
    // a consistent picture until the next callback pulls more.
    struct Snapshot {
        std::uint64_t pulled = 0;
        double heardFrom = 0.0;  // steady-clock seconds
        double buffered = 0.0;   // source frames still in the resampler
        std::uint64_t trailingSilence = 0;
    };

    static double secondsNow()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    static int callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                        PaStreamCallbackFlags, void* user)
    {
        auto* self = static_cast<PortAudioReplayDevice*>(user);
        const double now = secondsNow();
        self->process(static_cast<float*>(output), frames);
        // This callback's first frame is heard after the driver's own delay when it gives one,
        // else after the latency it reported at open.
        double delay = self->reportedLatency_;
        if (time && time->outputBufferDacTime > 0.0 && time->currentTime > 0.0)
            delay = time->outputBufferDacTime - time->currentTime;
        self->heardFrom_ = now + std::clamp(delay, 0.0, 1.0) + double(frames) / double(self->deviceRate_);
        // The picture after this period holds until the next one: the buffers heard by now
        // (what this period made is not among them) come back.
        self->takeSnapshot();
        self->source_->settle();
        return paContinue;
    }

    void takeSnapshot()
    {
        const Snapshot s{source_->queuedFramesPulled(), heardFrom_, resampler_->bufferedInput(), trailingSilence_};
        std::lock_guard lock(snapshotMutex_);
        snapshot_ = s;
    }

    // Takes `frames` source frames as float, volume applied.
    void fetch(std::size_t frames)
    {
        const std::size_t ch = std::size_t(format_.channels);
        bytes_.resize(frames * std::size_t(format_.blockAlign()));
        const std::size_t queued = source_->pull(bytes_.data(), frames);
        // Queued frames come first in a pull, silence after them.
        if (queued == frames)
            trailingSilence_ = 0;
        else if (queued > 0)
            trailingSilence_ = frames - queued;
        else
            trailingSilence_ += frames;
        floats_.resize(frames * ch);
        pcmToFloat(bytes_.data(), floats_.size(), format_.bits, format_.channels, source_->volumeWord(), floats_.data());
    }

    void process(float* output, std::size_t frames)
    {
        while (resampler_->available() < frames) {
            fetch(std::max<std::size_t>(resampler_->inputNeededFor(frames), 64));
            resampler_->push(floats_.data(), floats_.size() / std::size_t(format_.channels));
        }
        resampled_.resize(frames * std::size_t(format_.channels));
        resampler_->pull(resampled_.data(), frames);
        mapChannels(resampled_.data(), format_.channels, output, deviceChannels_, frames);
    }

    PaStream* stream_ = nullptr;
    ReplaySource* source_ = nullptr;
    StreamFormat format_;
    int deviceRate_ = 44100, deviceChannels_ = 2;
    std::optional<StreamResampler> resampler_;
    std::vector<std::uint8_t> bytes_;
    std::vector<float> floats_, resampled_;
    double reportedLatency_ = 0.0;
    // Callback thread only:
    double heardFrom_ = 0.0;  // when all output so far will have been heard
    std::uint64_t trailingSilence_ = 0;
    // Shared with readers of the position:
    mutable std::mutex snapshotMutex_;
    Snapshot snapshot_;
};

}  // namespace

std::string portAudioMissingDevice(bool capture)
{
    if (const PaError e = portAudioStart(); e != paNoError)
        return std::string("PortAudio cannot start: ") + Pa_GetErrorText(e);
    if (chooseDevice(capture) != paNoDevice)
        return {};
    std::string apis;
    for (PaHostApiIndex i = 0; i < Pa_GetHostApiCount(); ++i)
        if (const PaHostApiInfo* info = Pa_GetHostApiInfo(i))
            apis += (apis.empty() ? "" : ", ") + std::string(info->name);
    return std::string("PortAudio found no sound ") + (capture ? "input" : "output") + " device (through " +
           (apis.empty() ? "no host API" : apis) + ")";
}

std::unique_ptr<CaptureDevice> makePortAudioCaptureDevice() { return std::make_unique<PortAudioCaptureDevice>(); }
std::unique_ptr<ReplayDevice> makePortAudioReplayDevice() { return std::make_unique<PortAudioReplayDevice>(); }

}  // namespace platform
