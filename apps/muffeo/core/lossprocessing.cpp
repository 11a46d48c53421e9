/*
 * Turns the looped sources into replayable blocks by short-time Fourier processing. ProcessBlock
 * drives one block: it mixes the sources, takes overlapping frames through analysis, smearing,
 * gains and resynthesis, measures the band levels, then applies the level loss and sends the
 * result. The resolution and higher-frequencies sliders reach the frames only through tables, so
 * their update methods must run after a change, while the level slider is read anew for each
 * block. Source positions and the unfinished output tail carry over between blocks.
 */
#include "lossprocessing.h"

#include "barkscale.h"
#include "signalmath/log10floor.h"
#include "signalmath/realfft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace muffeo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNyquist = 22050.0;

template <std::size_t N>
void hann(std::array<float, N>& w)
{
    for (std::size_t k = 0; k < N; ++k)
        w[k] = float(0.5 - 0.5 * std::cos(2.0 * kPi * double(k) / double(N - 1)));
}

// Overshoot of the resynthesis clips at full scale instead of wrapping into a loud click.
std::int16_t saturate16(float v)
{
    if (v >= 32767.0f)
        return 32767;
    if (v <= -32768.0f)
        return -32768;
    return std::int16_t(v);  // truncates toward zero
}

std::int16_t saturate16(std::int32_t v) { return std::int16_t(std::clamp(v, -32768, 32767)); }

// Bin of the 512-point spectrum at a frequency, truncated toward zero.
int binAt(double hz) { return int(hz * 256.0 / kNyquist); }

}  // namespace

LossProcessing::LossProcessing()
{
    hann(displayWindow_);
    hann(analysisWindow_);
    hann(synthesisWindow_);
    // Band k runs from Bark k + 1 to k + 2 in whole Hz; edge 0 is 600 sinh(1/6) = 100.46, stored
    // as 100.
    for (int k = 0; k <= kBands; ++k)
        bandEdges_[k] = std::int32_t(BarkToHz(k + 1));
    gains_.fill(1.0f);
    for (int i = 0; i < kBins; ++i)
        binBark_[i] = float(HzToBark(i * kNyquist / 256.0));
    UpdateResolutionBounds();
}

bool LossProcessing::anySourceOn() const
{
    return std::any_of(sourceSwitch_.begin(), sourceSwitch_.end(), [](std::int32_t on) { return on != 0; });
}

void LossProcessing::MixSources(SourceSet& sources, std::int16_t* work, int count) const
{
    for (int s = 0; s < kSourceCount; ++s) {
        if (!sourceSwitch_[s] || sources.counts[s] <= 0)
            continue;
        const std::int16_t* x = sources.samples[s].data();
        std::int32_t& position = sources.positions[s];
        for (int i = 0; i < count; ++i) {
            work[i] = std::int16_t(work[i] + x[position]);  // wraps, as the peaks keep the sum in range
            if (++position >= sources.counts[s])
                position = 0;
        }
    }
}

void LossProcessing::UpdateResolutionBounds()
{
    // At slider 1 the half-width is 0 and upper is at most lower + 1, so no bin lies strictly
    // between its bounds and SmearSpectrum changes nothing. At slider 0, bin 1 (86 Hz) reaches 3
    // Bark each way: its negative lower end clamps to 0 and its upper end, 413 Hz, gives 1 + 4 =
    // 5.
    const double w = 3.0 * (1.0 - sliders_[kResolution]);
    lower_[0] = upper_[0] = 0;
    for (int i = 1; i < kBins; ++i) {
        const double b = HzToBark(i * kNyquist / 256.0);
        lower_[i] = std::max(0, binAt(BarkToHz(b - w)));
        upper_[i] = std::min(255, 1 + binAt(BarkToHz(b + w)));
    }
}

void LossProcessing::UpdateHighFrequencyGains()
{
    const double g = sliders_[kHigherFrequencies];
    // The flag matters because gainsSlider_ starts at 0, so a first run at slider 0 would
    // otherwise look already done.
    if (gainsComputed_ && g == gainsSlider_)
        return;
    gainsComputed_ = true;
    gainsSlider_ = g;
    // The gain falls from 1 at h Bark to 0 two Bark higher. Slider 0 gives h = 4, n = 4 and m = 8:
    // bins up to 4 keep 1, bins 5 to 7 get 0.75, 0.5 and 0.25, the rest 0.
    const double h = g > 0.9 ? 48.0 * g - 23.6 : g > 0.66 ? 24.0 * g - 2.0 : g > 0.33 ? 18.0 * g + 2.0 : 12.0 * g + 4.0;
    const int n = binAt(BarkToHz(h));
    const int m = binAt(BarkToHz(h + 2.0));
    for (int i = 0; i < kBins; ++i) {
        float gain = 0.0f;
        if (i < n)
            gain = 1.0f;
        else if (i < m)
            gain = float(double(m - i) / double(m - n));
        gains_[2 * i] = gains_[2 * i + 1] = gain;
    }
}

void LossProcessing::SmearSpectrum(float* spectrum, const float* m) const
{
    for (int i = 1; i < kBins; ++i) {
        const int lo = lower_[i];
        const int hi = upper_[i];
        // Keeps i - lo, hi - i and m[i] nonzero for the divisions below; a silent bin has no phase
        // to scale and stays silent.
        if (!(lo < i && i < hi) || !(m[i] > 0.0f))
            continue;
        // Triangular weights peak at bin i: for lo 3, i 5, hi 7 they are 0, 0.5, 1, 0.5, 0, so a
        // lone magnitude of 4 in bin 5 becomes 4 / 2 = 2.
        float weighted = 0.0f;
        float total = 0.0f;
        for (int j = lo; j < i; ++j) {
            const float weight = float(j - lo) / float(i - lo);
            weighted += weight * m[j];
            total += weight;
        }
        for (int j = i; j <= hi; ++j) {
            const float weight = float(hi - j) / float(hi - i);
            weighted += weight * m[j];
            total += weight;
        }
        const float scale = (weighted / total) / m[i];
        spectrum[2 * i] *= scale;
        spectrum[2 * i + 1] *= scale;
    }
}

std::uint32_t LossProcessing::ApplyLevelLoss(std::int16_t* samples, int count) const
{
    // The slider spans 0 to -75 dB. At 0.5, a = -37.5 gives k = 873, under the minimum volume, so
    // the samples take -17.5 dB and the volume word the other 20.
    const double a = (1.0 - sliders_[kLevel]) * -75.0;
    const auto k = std::uint32_t(std::pow(10.0, a / 20.0) * 65535.0);
    if (k > std::uint32_t(kMinimumVolume))
        return k | k << 16;
    const double factor = std::pow(10.0, (a + 20.0) / 20.0);
    for (int i = 0; i < count; ++i)
        samples[i] = std::int16_t(samples[i] * factor);
    return std::uint32_t(kMinimumVolume) | std::uint32_t(kMinimumVolume) << 16;
}

void LossProcessing::UpdateBarkBands(const std::int16_t* output)
{
    float* x = bandSpectrum_.data();
    for (int k = 0; k < 4096; ++k)
        x[k] = float(output[k]) * displayWindow_[k];
    signalmath::RealFft(x, 2048, +1);
    // Magnitudes in place: bin j's pair becomes its magnitude at index j, read in rising order.
    const float dc = x[0];
    for (int j = 1; j < 2048; ++j)
        x[j] = std::sqrt(x[2 * j] * x[2 * j] + x[2 * j + 1] * x[2 * j + 1]);
    x[0] = dc;
    for (int k = 0; k < kBands; ++k) {
        // Both edge bins count, so neighbours share one: band 0 covers bins 9 to 18 and band 1
        // starts at 18.
        const int lo = bandEdges_[k] * 2048 / 22050;
        const int hi = bandEdges_[k + 1] * 2048 / 22050;
        double sum = 0.0;
        for (int j = lo; j <= hi; ++j)
            sum += x[j];
        const double level = 20.0 * signalmath::Log10Floor(sum);
        if (level > runningPeak_)
            runningPeak_ = level;
        bandLevels_[k] = 0.5 * level + 0.5 * bandLevels_[k];
    }
}

void LossProcessing::analysisFrame(const std::int16_t* samples, float* frame) const
{
    // Zeros on both sides of the 256 samples leave the altered spectrum room to spread in time,
    // and delay the output by 128 samples.
    std::fill(frame, frame + 128, 0.0f);
    for (int k = 0; k < 256; ++k)
        frame[128 + k] = float(samples[k]) * analysisWindow_[k];
    std::fill(frame + 384, frame + 512, 0.0f);
    signalmath::RealFft(frame, 256, +1);
}

void LossProcessing::synthesisAdd(float* frame, std::int16_t* output) const
{
    signalmath::RealFft(frame, 256, -1);
    for (int k = 0; k < 512; ++k) {
        const std::int16_t y = saturate16(frame[k] * synthesisWindow_[k] * (1.0f / 256.0f));
        output[k] = saturate16(std::int32_t(output[k]) + y);
    }
}

void LossProcessing::ProcessBlock(SourceSet& sources, BlockOutput& out)
{
    work_.fill(0);
    MixSources(sources, work_.data(), kWorkSamples);
    // The mix ran one hop past the block to fill the last frame, and the next block must start
    // with that hop again. With count 1000 and position 0, the mix ends at 96 and this steps back
    // to 968, which is 3968 mod 1000.
    for (int s = 0; s < kSourceCount; ++s) {
        if (!sourceSwitch_[s] || sources.counts[s] <= 0)
            continue;
        for (int step = 0; step < kHop; ++step)
            if (--sources.positions[s] < 0)
                sources.positions[s] = sources.counts[s] - 1;
    }

    float* frame = frame_.data();
    float* m = magnitudes_.data();
    for (int f = 0; f < kFrames; ++f) {
        const int s = kHop * f;
        analysisFrame(work_.data() + s, frame);
        m[0] = frame[0];
        for (int i = 1; i < kBins; ++i)
            m[i] = std::sqrt(frame[2 * i] * frame[2 * i] + frame[2 * i + 1] * frame[2 * i + 1]);
        SmearSpectrum(frame, m);
        frame[1] = 0.0f;
        for (int e = 0; e < 512; ++e)
            frame[e] *= gains_[e];
        synthesisAdd(frame, output_.data() + s);
    }

    // Runs before the level loss, so the band levels do not follow the level slider.
    UpdateBarkBands(output_.data());
    out.SetVolume(ApplyLevelLoss(output_.data(), kBlockSamples));
    out.Write(output_.data(), kBlockSamples * 2);

    // The last frame ends at 3840 + 512 = 4352, leaving 384 samples that still await frames of the
    // next block. The rest must be zero because synthesisAdd adds to what is there.
    std::memmove(output_.data(), output_.data() + kBlockSamples, 384 * sizeof(std::int16_t));
    std::fill(output_.begin() + 384, output_.end(), std::int16_t(0));
}

}  // namespace muffeo
