// The file device: capture reads a WAV file round and round; replay writes what it plays to a
// WAV file. Both are paced by the file clock (fileclock.h).

#include "fileclock.h"
#include "resampler.h"
#include "sampleconvert.h"
#include "sounddevice.h"

#include "wavgen/synth.h"
#include "wavgen/wavfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#ifndef SUITE_SOUND_INSTALLED_DEMO
#define SUITE_SOUND_INSTALLED_DEMO ""
#endif

namespace platform {

namespace {

// Frames handed to the sink or taken from the source at a time.
constexpr std::size_t kChunkFrames = 4096;

// Where capture reads from when SUITE_SOUND_IN is not set: the bundled demo sound.
std::string defaultInputPath()
{
    if (const char* base = std::getenv("ORVBASE"); base && *base) {
        const auto p = std::filesystem::path(base) / "data" / "demo" / "demo.wav";
        if (std::filesystem::exists(p))
            return p.string();
    }
    const std::string installed = SUITE_SOUND_INSTALLED_DEMO;
    if (!installed.empty() && std::filesystem::exists(installed))
        return installed;
    return {};
}

class FileCaptureDevice final : public CaptureDevice, private ClockClient {
public:
    ~FileCaptureDevice() override { close(); }

    bool open(const StreamFormat& format, CaptureSink& sink, std::string& error) override
    {
        std::vector<std::int16_t> samples;
        int rate = format.rate, channels = format.channels;
        const char* explicitPath = std::getenv("SUITE_SOUND_IN");
        const std::string path = explicitPath && *explicitPath ? explicitPath : defaultInputPath();
        if (!path.empty()) {
            std::string why;
            auto wav = wavgen::readWav(path, &why);
            if (wav && (wav->format.rate < 1000 || wav->format.rate > 192000)) {
                // Resampling a file of a few hertz would take memory without bound.
                why = path + ": sample rate " + std::to_string(wav->format.rate) + " Hz is outside 1000 .. 192000 Hz";
                wav.reset();
            }
            if (wav && wav->frames() > 0) {
                samples = wav->samples16();
                rate = wav->format.rate;
                channels = wav->format.channels;
            } else if (explicitPath && *explicitPath) {
                error = wav ? path + ": no samples" : why;  // asked for this file: say why it cannot be used
                return false;
            }
        }
        if (samples.empty()) {  // no demo sound: a steady tone
            samples = wavgen::toPcm16(wavgen::tone(440.0, std::size_t(format.rate), format.rate, 0.5));
            rate = format.rate;
            channels = 1;
        }
        samples = mapChannels(samples, channels, format.channels);
        samples_ = resampleLoop(samples, format.channels, rate, format.rate);  // at the file's own rate: as stored
        if (samples_.empty()) {
            error = "the capture file is too short";
            return false;
        }
        channels_ = std::size_t(format.channels);
        position_ = 0;
        sink_ = &sink;
        clock_.attach(*this, format.rate);
        return true;
    }

    void close() override { clock_.detach(); }

private:
    void advance(std::uint64_t frames) override
    {
        const std::size_t total = samples_.size() / channels_;
        while (frames > 0) {
            const std::size_t n = std::min<std::uint64_t>({frames, total - position_, kChunkFrames});
            sink_->capture(samples_.data() + position_ * channels_, n);
            position_ = (position_ + n) % total;
            frames -= n;
        }
    }

    std::vector<std::int16_t> samples_;  // the whole source in the opened format
    std::size_t channels_ = 1;
    std::size_t position_ = 0;  // next frame, looping
    CaptureSink* sink_ = nullptr;
    FileClockBinding clock_;
};

class FileReplayDevice final : public ReplayDevice, private ClockClient {
public:
    ~FileReplayDevice() override { close(); }

    bool open(const StreamFormat& format, ReplaySource& source, std::string& error) override
    {
        if (const char* path = std::getenv("SUITE_SOUND_OUT"); path && *path) {
            if (!writer_.open(path, {format.rate, format.channels, format.bits}, &error))
                return false;
            path_ = path;
        }
        align_ = std::size_t(format.blockAlign());
        chunk_.resize(kChunkFrames * align_);
        source_ = &source;
        clock_.attach(*this, format.rate);
        return true;
    }

    void close() override
    {
        clock_.detach();
        writer_.close();
    }

private:
    void advance(std::uint64_t frames) override
    {
        while (frames > 0) {
            const std::size_t n = std::min<std::uint64_t>(frames, kChunkFrames);
            // Only what came from the queue is written: a pause or an empty queue leaves no gap.
            const std::size_t played = source_->pull(chunk_.data(), n);
            source_->settle();  // written is heard
            if (played > 0 && writer_.isOpen() && !writer_.append(chunk_.data(), played * align_)) {
                std::fprintf(stderr, "sound: cannot write to %s; replay goes on without it\n", path_.c_str());
                writer_.close();
            }
            frames -= n;
        }
    }

    wavgen::WavStreamWriter writer_;
    std::string path_;
    std::vector<std::uint8_t> chunk_;
    std::size_t align_ = 2;
    ReplaySource* source_ = nullptr;
    FileClockBinding clock_;
};

}  // namespace

std::unique_ptr<CaptureDevice> makeFileCaptureDevice() { return std::make_unique<FileCaptureDevice>(); }
std::unique_ptr<ReplayDevice> makeFileReplayDevice() { return std::make_unique<FileReplayDevice>(); }

}  // namespace platform
