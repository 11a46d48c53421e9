#pragma once
// A streaming linear-interpolation resampler for interleaved float frames, enough for speech
// rates between 8000 and 48000 Hz. Output frame k lies at input position k * inRate / outRate;
// input is fed in pieces, state carries over, so a stream resampled piecewise equals the whole.

#include <cstddef>
#include <vector>

namespace platform {

class LinearResampler {
public:
    LinearResampler(int inRate, int outRate, int channels);

    // Appends input frames.
    void push(const float* frames, std::size_t count);
    // Output frames that can be made from the input pushed so far.
    std::size_t available() const;
    // Takes up to `count` output frames into `out`; returns how many were written.
    std::size_t pull(float* out, std::size_t count);
    // Input frames still needed before `count` output frames are available.
    std::size_t inputNeededFor(std::size_t count) const;
    bool identity() const { return inRate_ == outRate_; }
    // Input frames pushed but not yet consumed by an output frame.
    double bufferedInput() const;

private:
    int inRate_, outRate_, channels_;
    std::vector<float> input_;  // frames not yet fully used; input_[0] is input frame base_
    double position_ = 0.0;     // next output position, in input frames relative to input_[0]
};

// Whole-signal form for 16-bit interleaved samples.
std::vector<short> resampleLinear(const std::vector<short>& in, int channels, int inRate, int outRate);

}  // namespace platform
