#pragma once
// Sample-rate conversion through libsoxr at its high-quality setting (SOXR_HQ: 20-bit precision,
// flat to 91% of the lower rate's Nyquist frequency; what lies above that frequency in the input
// is removed rather than folded back, and upsampling adds no images).
//
// StreamResampler converts interleaved float frames fed in pieces; the output is the same however
// the input is cut, so a stream resampled piecewise equals the whole. The output is time-aligned
// with the input: output frame k belongs to input time k / outRate, with no silent lead-in. The
// filter needs input ahead of the output it makes, so output lags the input pushed: from about
// 20 ms (44100 -> 11025 Hz, 16000 -> 44100 Hz) to about 140 ms (8000 <-> 48000 Hz).
// bufferedInput() says how much pushed input has not come out yet; finish() flushes it at the
// end of a stream. Equal rates pass the frames through untouched.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct soxr;

namespace platform {

class StreamResampler {
public:
    StreamResampler(int inRate, int outRate, int channels);
    ~StreamResampler();
    StreamResampler(const StreamResampler&) = delete;
    StreamResampler& operator=(const StreamResampler&) = delete;

    // Why the resampler could not be made (empty when it works); it then passes nothing.
    const std::string& error() const { return error_; }
    bool identity() const { return inRate_ == outRate_; }

    // Appends input frames (not after finish()).
    void push(const float* frames, std::size_t count);
    // Ends the input: what the filter still holds comes out.
    void finish();
    // Output frames ready to be pulled.
    std::size_t available() const;
    // Takes up to `count` output frames into `out`; returns how many were written.
    std::size_t pull(float* out, std::size_t count);
    // An estimate of the input frames still needed for `count` output frames: 0 when they are
    // available, else at least 1 (the filter's lag may ask for more: push and ask again).
    std::size_t inputNeededFor(std::size_t count) const;
    // Pushed input frames not yet pulled as output (those in the filter and in the output).
    double bufferedInput() const;

private:
    // Runs `count` frames through the filter (null: the end of input) into the output.
    void convert(const float* frames, std::size_t count);

    int inRate_, outRate_;
    std::size_t channels_;
    struct Deleter {
        void operator()(soxr* s) const;
    };
    std::unique_ptr<soxr, Deleter> soxr_;
    std::string error_;
    std::vector<float> output_;  // frames not yet pulled start at head_
    std::size_t head_ = 0;       // in samples
};

}  // namespace platform
