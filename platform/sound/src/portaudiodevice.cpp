// The PortAudio backend: callback streams on the default devices (a JACK server's when one runs),
// float samples, our own resampling where a device refuses the rate asked for.

#include "portaudiolib.h"
#include "resampler.h"
#include "sampleconvert.h"
#include "sounddevice.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

namespace {

using namespace std::chrono_literals;

// How long a caller waits on the sound server: for PortAudio to start (it connects to the
// server), to open and to start a stream, and to stop and close one. A call that has not answered
// by then is abandoned (portaudioworker.h).
constexpr auto kInitialiseLimit = 10s;
constexpr auto kOpenLimit = 5s;
constexpr auto kCloseLimit = 3s;
// A running stream that has not called back for this long, or for 16 of its periods when that is
// longer, has failed: its server has gone or stopped running its cycles.
constexpr double kSilentSeconds = 2.0;
constexpr int kSilentPeriods = 16;
constexpr const char* kNoAnswer = "the sound server does not answer";

double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// On the PortAudio thread from here to the stream classes.

// The device to use: a running JACK server's default, else the default host's.
PaDeviceIndex chooseDevice(const PortAudioCalls& pa, bool capture)
{
    const PaHostApiIndex jack = pa.hostApiIndex(paJACK);
    if (jack >= 0) {
        const PaHostApiInfo* info = pa.hostApiInfo(jack);
        const PaDeviceIndex d = capture ? info->defaultInputDevice : info->defaultOutputDevice;
        if (d != paNoDevice)
            return d;
    }
    return capture ? pa.defaultInputDevice() : pa.defaultOutputDevice();
}

std::string missingDevice(const PortAudioCalls& pa, bool capture)
{
    if (chooseDevice(pa, capture) != paNoDevice)
        return {};
    std::string apis;
    for (PaHostApiIndex i = 0; i < pa.hostApiCount(); ++i)
        if (const PaHostApiInfo* info = pa.hostApiInfo(i))
            apis += (apis.empty() ? "" : ", ") + std::string(info->name);
    return std::string("PortAudio found no sound ") + (capture ? "input" : "output") + " device (through " +
           (apis.empty() ? "no host API" : apis) + ")";
}

// A stream as opened: the rate and channel count the device runs at.
struct OpenedStream {
    PaStream* stream = nullptr;
    int rate = 44100, channels = 2;
    double outputLatency = 0.0;  // seconds, as the stream reports it
    std::string error;
};

// Opens (without starting) a callback stream in one direction at `format`'s rate when the device takes it, else at
// the device's own rate; channels as asked when the device has them, else as many as it has.
void openStream(const PortAudioCalls& pa, bool capture, const StreamFormat& format, PaStreamCallback* callback,
                void* user, OpenedStream& into)
{
    const PaDeviceIndex device = chooseDevice(pa, capture);
    if (device == paNoDevice) {
        into.error = capture ? "no sound input device" : "no sound output device";
        return;
    }
    const PaDeviceInfo* info = pa.deviceInfo(device);
    const int maxChannels = capture ? info->maxInputChannels : info->maxOutputChannels;
    PaStreamParameters p{};
    p.device = device;
    p.channelCount = std::max(1, std::min(format.channels, maxChannels));
    p.sampleFormat = paFloat32;
    p.suggestedLatency = capture ? info->defaultLowInputLatency : info->defaultHighOutputLatency;
    const PaStreamParameters* in = capture ? &p : nullptr;
    const PaStreamParameters* out = capture ? nullptr : &p;
    into.rate = format.rate;
    if (pa.isFormatSupported(in, out, into.rate) != paFormatIsSupported)
        into.rate = int(std::lround(info->defaultSampleRate));
    into.channels = p.channelCount;
    const PaError e = pa.openStream(&into.stream, in, out, into.rate, paFramesPerBufferUnspecified, paClipOff, callback, user);
    if (e != paNoError) {
        into.stream = nullptr;
        into.error = pa.errorText(e);
    } else if (const PaStreamInfo* info = pa.streamInfo(into.stream)) {
        into.outputLatency = info->outputLatency;
    }
}

class WatchedStream;

// What a stream's callbacks reach: the device's stream while it is attached, nothing once it has
// let the stream go (a stream abandoned to a server that does not answer may call back later).
// Shared by the device and the PortAudio thread's calls, so that it outlives both.
struct StreamContext {
    std::mutex mutex;  // held by a running callback; the stream detaches under it
    WatchedStream* owner = nullptr;
    int outputChannels = 0;           // floats of one output frame: silence while detached
    double rate = 44100.0;            // the device's
    std::atomic<double> lastCall{0};  // steady-clock seconds of the last callback
    std::atomic<double> period{0};    // seconds of the last callback's frames
    std::atomic<bool> finished{false};
};

// A callback stream on the PortAudio thread, opened, started, stopped and closed within deadlines,
// and watched: one that stops calling back, or finishes of itself, is reported once as failed.
class WatchedStream {
public:
    virtual ~WatchedStream() { release(); }

protected:
    // Opens a stream in one direction and starts it. `prepare(opened, error)` runs between the
    // two, on the caller's thread; `client` is told when the running stream stops of itself.
    bool openAndStart(bool capture, const StreamFormat& format,
                      const std::function<bool(const OpenedStream& opened, std::string& error)>& prepare,
                      DeviceClient& client, std::string& error)
    {
        release();
        std::string why;
        const std::shared_ptr<PortAudioGeneration> gen = portAudioForNewStream(kInitialiseLimit, why);
        if (!gen) {
            error = "PortAudio cannot start: " + why;
            return false;
        }
        const PortAudioCalls& pa = gen->pa;
        auto context = std::make_shared<StreamContext>();
        auto opened = std::make_shared<OpenedStream>();
        // A stream opened after its caller gave up is left open, never started: its callbacks
        // would reach nothing anyway (`context` lives on with the call).
        const bool answered = gen->call(
            [pa, context, opened, capture, format] {
                openStream(pa, capture, format, &WatchedStream::callback, context.get(), *opened);
                if (opened->stream)
                    pa.setStreamFinishedCallback(opened->stream, &WatchedStream::finished);
            },
            kOpenLimit);
        if (!answered) {
            error = std::string(kNoAnswer) + " (opening a stream)";
            return false;
        }
        if (!opened->stream) {
            error = opened->error;
            return false;
        }
        PaStream* stream = opened->stream;
        context->rate = opened->rate;
        context->outputChannels = capture ? 0 : opened->channels;
        if (!prepare(*opened, error)) {
            gen->call([pa, stream, context] { pa.closeStream(stream); }, kCloseLimit);
            return false;
        }
        context->owner = this;
        context->lastCall = secondsNow();
        auto started = std::make_shared<PaError>(paNoError);
        if (!gen->call([pa, stream, started] { *started = pa.startStream(stream); }, kOpenLimit,
                       [pa, stream, context] { pa.abortStream(stream); })) {
            detach(*context);
            error = std::string(kNoAnswer) + " (starting a stream)";
            return false;
        }
        if (*started != paNoError) {
            detach(*context);
            error = pa.errorText(*started);
            gen->call([pa, stream, context] { pa.closeStream(stream); }, kCloseLimit);
            return false;
        }
        stream_ = stream;
        context_ = std::move(context);
        gen_ = gen;
        client_ = &client;
        lostAtClose_.clear();
        stopWatching_ = false;
        watcher_ = std::thread([this] { watch(); });
        return true;
    }

    // Stops and closes the stream; one whose server does not answer in time is abandoned (its
    // callbacks reach nothing any more), and one whose server has gone is left as it is (see
    // portaudiolib.h), which failureAtClose() then tells. No callback runs into this object after
    // it returns.
    void release()
    {
        if (!stream_)
            return;
        {
            std::lock_guard lock(watchMutex_);
            stopWatching_ = true;
        }
        watchWake_.notify_all();
        watcher_.join();
        detach(*context_);
        if (!portAudioTerminating()) {  // at exit PortAudio closes what is left itself
            PaStream* stream = stream_;
            const PortAudioCalls& pa = gen_->pa;
            // PortAudio marks every stream inactive when its server shuts down; one we have not
            // stopped and that did not end of itself is inactive only then, and stopping it would
            // wait for a cycle that never comes. (A plain read of the stream's state: safe
            // outside PortAudio's thread, which may be stuck.)
            bool serverGone = !context_->finished && pa.isStreamActive(stream) == 0;
            // Aborting returns once the last callback has finished (PortAudio then reports the
            // stream finished), or when the server shuts down meanwhile; a stream whose stop does
            // not return in time is left as it is, never closed.
            if (!serverGone) {
                if (gen_->call([pa, stream, context = context_] { pa.abortStream(stream); }, kCloseLimit)) {
                    serverGone = !context_->finished;
                    if (!serverGone)
                        gen_->call([pa, stream, context = context_] { pa.closeStream(stream); }, kCloseLimit);
                } else {
                    lostAtClose_ = std::string(kNoAnswer) + " (stopping a stream)";
                }
            }
            if (serverGone) {
                // Closing it would trip PortAudio's own checks on a connection that has gone.
                gen_->markSpent();
                lostAtClose_ = "the sound server went away";
            }
        }
        stream_ = nullptr;
        context_.reset();
        gen_.reset();
        client_ = nullptr;
    }

    // Why the last release found the stream's server gone ("" when it stopped as asked).
    const std::string& lostAtClose() const { return lostAtClose_; }

    // One period of the running stream, on PortAudio's callback thread.
    virtual void process(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time) = 0;

private:
    static void detach(StreamContext& context)
    {
        std::lock_guard lock(context.mutex);
        context.owner = nullptr;
    }

    static int callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                        PaStreamCallbackFlags, void* user)
    {
        auto* context = static_cast<StreamContext*>(user);
        std::lock_guard lock(context->mutex);
        if (!context->owner) {
            if (output)
                std::fill_n(static_cast<float*>(output), frames * std::size_t(context->outputChannels), 0.0f);
            return paContinue;
        }
        context->lastCall = secondsNow();
        context->period = double(frames) / context->rate;
        context->owner->process(input, output, frames, time);
        return paContinue;
    }

    static void finished(void* user)
    {
        auto* context = static_cast<StreamContext*>(user);
        context->finished = true;
    }

    // Until release(): every tenth of a second, whether the stream still calls back.
    void watch()
    {
        std::unique_lock lock(watchMutex_);
        while (!watchWake_.wait_for(lock, 100ms, [this] { return stopWatching_; })) {
            const double silent = secondsNow() - context_->lastCall;
            const double limit = std::max(kSilentSeconds, kSilentPeriods * context_->period);
            std::string why;
            if (context_->finished)
                why = "the sound device ended the stream";
            else if (silent > limit)
                why = "no sound from the device for " + std::to_string(int(silent * 1000)) +
                      " ms: its sound server has gone or stopped";
            if (!why.empty()) {
                lock.unlock();
                client_->deviceFailed(why);
                return;
            }
        }
    }

    PaStream* stream_ = nullptr;
    std::shared_ptr<StreamContext> context_;
    std::shared_ptr<PortAudioGeneration> gen_;
    std::string lostAtClose_;
    DeviceClient* client_ = nullptr;
    std::thread watcher_;
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool stopWatching_ = false;
};

class PortAudioCaptureDevice final : public CaptureDevice, private WatchedStream {
public:
    ~PortAudioCaptureDevice() override { close(); }

    bool open(const StreamFormat& format, CaptureSink& sink, std::string& error) override
    {
        sink_ = &sink;
        channels_ = format.channels;
        return openAndStart(
            true, format,
            [&](const OpenedStream& opened, std::string& why) {
                deviceChannels_ = opened.channels;
                resampler_.emplace(opened.rate, format.rate, channels_);
                why = resampler_->error();
                return why.empty();
            },
            sink, error);
    }

    void close() override { release(); }
    std::string failureAtClose() const override { return lostAtClose(); }

private:
    void process(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*) override
    {
        if (!input)
            return;
        mapped_.resize(frames * std::size_t(channels_));
        mapChannels(static_cast<const float*>(input), deviceChannels_, mapped_.data(), channels_, frames);
        resampler_->push(mapped_.data(), frames);
        resampled_.resize(resampler_->available() * std::size_t(channels_));
        const std::size_t n = resampler_->pull(resampled_.data(), resampled_.size() / std::size_t(channels_));
        pcm_.resize(n * std::size_t(channels_));
        for (std::size_t i = 0; i < pcm_.size(); ++i)
            pcm_[i] = floatToPcm16(resampled_[i]);
        if (n > 0)
            sink_->capture(pcm_.data(), n);
    }

    CaptureSink* sink_ = nullptr;
    int channels_ = 2, deviceChannels_ = 2;
    std::optional<StreamResampler> resampler_;
    std::vector<float> mapped_, resampled_;
    std::vector<std::int16_t> pcm_;
};

class PortAudioReplayDevice final : public ReplayDevice, private WatchedStream {
public:
    ~PortAudioReplayDevice() override { close(); }

    bool open(const StreamFormat& format, ReplaySource& source, std::string& error) override
    {
        source_ = &source;
        format_ = format;
        heardFrom_ = 0.0;
        trailingSilence_ = 0;
        {
            std::lock_guard lock(snapshotMutex_);
            snapshot_ = {};
        }
        return openAndStart(
            false, format,
            [&](const OpenedStream& opened, std::string& why) {
                deviceRate_ = opened.rate;
                deviceChannels_ = opened.channels;
                reportedLatency_ = opened.outputLatency;
                resampler_.emplace(format.rate, deviceRate_, format.channels);
                why = resampler_->error();
                return why.empty();
            },
            source, error);
    }

    void close() override { release(); }
    std::string failureAtClose() const override { return lostAtClose(); }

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

    void process(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time) override
    {
        const double now = secondsNow();
        render(static_cast<float*>(output), frames);
        // This callback's first frame is heard after the driver's own delay when it gives one,
        // else after the latency it reported at open.
        double delay = reportedLatency_;
        if (time && time->outputBufferDacTime > 0.0 && time->currentTime > 0.0)
            delay = time->outputBufferDacTime - time->currentTime;
        heardFrom_ = now + std::clamp(delay, 0.0, 1.0) + double(frames) / double(deviceRate_);
        // The picture after this period holds until the next one: the buffers heard by now
        // (what this period made is not among them) come back.
        takeSnapshot();
        source_->settle();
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

    void render(float* output, std::size_t frames)
    {
        while (resampler_->available() < frames) {
            fetch(std::max<std::size_t>(resampler_->inputNeededFor(frames), 64));
            resampler_->push(floats_.data(), floats_.size() / std::size_t(format_.channels));
        }
        resampled_.resize(frames * std::size_t(format_.channels));
        resampler_->pull(resampled_.data(), frames);
        mapChannels(resampled_.data(), format_.channels, output, deviceChannels_, frames);
    }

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
    std::string why;
    const std::shared_ptr<PortAudioGeneration> gen = portAudioForNewStream(kInitialiseLimit, why);
    if (!gen)
        return "PortAudio cannot start: " + why;
    auto missing = std::make_shared<std::string>();
    if (!gen->call([pa = gen->pa, missing, capture] { *missing = missingDevice(pa, capture); }, kOpenLimit))
        return std::string("PortAudio cannot list its devices: ") + kNoAnswer;
    return *missing;
}

std::unique_ptr<CaptureDevice> makePortAudioCaptureDevice() { return std::make_unique<PortAudioCaptureDevice>(); }
std::unique_ptr<ReplayDevice> makePortAudioReplayDevice() { return std::make_unique<PortAudioReplayDevice>(); }

}  // namespace platform
