#pragma once
// The signal path of muffeo: the enabled sources are mixed block by block and pass through three
// simulated losses (of frequency resolution, of the higher frequencies and of level) on their way
// to the replayer; the output is analysed into 23 Bark bands for the display.
//
// Lifecycle: the child view owns one LossProcessing for the whole run. It calls ProcessBlock once
// for every buffer the replayer needs (four when replay starts, one per returned buffer), sets the
// switches and sliders from the mouse, calls UpdateResolutionBounds when the resolution slider
// moves and UpdateHighFrequencyGains before it draws the gain curve. The positions, the output
// tail, the band levels and the peak persist for the whole run. 44100 Hz, mono, 16-bit, single
// precision, fixed buffers; user-interface thread only.

#include "sourceset.h"

#include <array>
#include <cstdint>

namespace muffeo {

// Where a processed block goes: the replayer (CMemPlay) in the program, a recorder in tests.
class BlockOutput {
public:
    virtual ~BlockOutput() = default;
    // Queues `bytes` bytes of 16-bit mono samples; returns the bytes queued (0 when refused).
    virtual int Write(const std::int16_t* samples, int bytes) = 0;
    // The output volume word: left in the low 16 bits, right in the high 16 bits, 0xFFFF full.
    virtual void SetVolume(std::uint32_t volume) = 0;
};

enum SliderIndex { kLevel = 0, kHigherFrequencies = 1, kResolution = 2, kSliderCount = 3 };

class LossProcessing {
public:
    static constexpr int kBlockSamples = 3968;   // new samples per block
    static constexpr int kWorkSamples = 4096;    // mixed per block (one hop more than a block)
    static constexpr int kOutputSamples = 4608;  // output buffer, the first 384 carry the overlap
    static constexpr int kHop = 128;
    static constexpr int kFrames = 31;
    static constexpr int kBins = 256;            // bins of the 512-point frame spectrum
    static constexpr int kBands = 23;
    static constexpr int kMinimumVolume = 6553;  // about -20 dB of full scale

    // Fills the windows and tables and runs UpdateResolutionBounds.
    LossProcessing();

    // Mixes the next block of the enabled sources, applies the losses, writes the 3968 new samples
    // (7936 bytes) to `out` and sets its volume. Moves every enabled source on by 3968 samples.
    void ProcessBlock(SourceSet& sources, BlockOutput& out);

    // Adds `count` samples of each enabled source that has samples into work (16-bit, wrapping),
    // moving its position on and back to 0 at its count.
    void MixSources(SourceSet& sources, std::int16_t* work, int count) const;

    // Per-bin smearing bounds from the frequency-resolution slider (half-width 3(1 - r) Bark).
    void UpdateResolutionBounds();
    // Recomputes the gain table from the higher-frequencies slider when it changed since the last
    // run (there is none at start, so the table starts at 1 throughout).
    void UpdateHighFrequencyGains();
    // Smears the bin magnitudes m (m[0] the DC element) over each bin's bounds, keeping phases.
    void SmearSpectrum(float* spectrum, const float* m) const;
    // Scales the samples for the level slider when the volume alone cannot go low enough and
    // returns the volume word for the output.
    std::uint32_t ApplyLevelLoss(std::int16_t* samples, int count) const;
    // Analyses output[0..4095] into the band levels and raises the running peak.
    void UpdateBarkBands(const std::int16_t* output);

    // --- switches and sliders
    bool sourceOn(int which) const { return sourceSwitch_[which] != 0; }
    void setSourceOn(int which, bool on) { sourceSwitch_[which] = on ? 1 : 0; }
    bool anySourceOn() const;
    double slider(int which) const { return sliders_[which]; }
    void setSlider(int which, double value) { sliders_[which] = value; }

    // --- state the display reads
    const std::array<double, kBands>& bandLevels() const { return bandLevels_; }
    double runningPeak() const { return runningPeak_; }
    // Gain of bin i (the pair of table entries of bin i).
    float gain(int bin) const { return gains_[2 * bin]; }
    float binBark(int bin) const { return binBark_[bin]; }
    int lowerBound(int bin) const { return lower_[bin]; }
    int upperBound(int bin) const { return upper_[bin]; }
    int bandEdge(int k) const { return bandEdges_[k]; }

private:
    void analysisFrame(const std::int16_t* samples, float* frame) const;
    void synthesisAdd(float* frame, std::int16_t* output) const;

    std::array<std::int32_t, kSourceCount> sourceSwitch_{};
    std::array<float, 4096> displayWindow_;
    std::array<std::int32_t, kBands + 1> bandEdges_;
    std::array<double, kBands> bandLevels_{};
    double runningPeak_ = 80.0;
    std::array<std::int16_t, kOutputSamples> output_{};
    std::array<float, 256> analysisWindow_;
    std::array<float, 512> synthesisWindow_;
    std::array<float, 2 * kBins> gains_;
    std::array<float, kBins> binBark_;
    std::array<std::int32_t, kBins> lower_{};
    std::array<std::int32_t, kBins> upper_{};
    std::array<double, kSliderCount> sliders_{1.0, 1.0, 1.0};
    bool gainsComputed_ = false;
    double gainsSlider_ = 0.0;

    // Work space, kept here so that a block allocates nothing.
    std::array<std::int16_t, kWorkSamples> work_{};
    std::array<float, 512> frame_{};
    std::array<float, kBins> magnitudes_{};
    std::array<float, 4096> bandSpectrum_{};
};

}  // namespace muffeo
