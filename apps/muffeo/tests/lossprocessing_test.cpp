/*
 * Tests the hearing-loss processor without a window or a sound device: samples go in through a
 * SourceSet and the results are read from a recording output. Some tests call a single stage, such
 * as the smearing or the level loss, with hand-made data; others push whole blocks through
 * ProcessBlock and judge the joined output by level, correlation or peaks. Slider changes take
 * effect in two steps here: setSlider stores the value, and the matching Update call recomputes
 * the bounds or gains from it.
 */
#include "lossprocessing.h"

#include "barkscale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace muffeo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Keeps every block written and the last volume word.
class RecordingOutput : public BlockOutput {
public:
    int Write(const std::int16_t* samples, int bytes) override
    {
        blocks.emplace_back(samples, samples + bytes / 2);
        return bytes;
    }
    void SetVolume(std::uint32_t v) override { volume = v; }

    std::vector<std::vector<std::int16_t>> blocks;
    std::uint32_t volume = 0;
};

std::vector<std::int16_t> toneSamples(double hz, int count, double amplitude)
{
    std::vector<std::int16_t> x(count);
    for (int i = 0; i < count; ++i)
        x[i] = std::int16_t(amplitude * std::sin(2.0 * kPi * hz * i / 44100.0));
    return x;
}

// `from` leaves out the start of a signal, where the output still fades in. It must be smaller
// than the length, as the sum is divided by the samples that remain.
double rms(const std::vector<std::int16_t>& x, std::size_t from = 0)
{
    double sum = 0.0;
    for (std::size_t i = from; i < x.size(); ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(x.size() - from));
}

// Runs `blocks` blocks of one source through a processor and returns the blocks joined.
std::vector<std::int16_t> run(LossProcessing& p, SourceSet& sources, int blocks, RecordingOutput& out)
{
    for (int b = 0; b < blocks; ++b)
        p.ProcessBlock(sources, out);
    // The result joins everything the output has recorded, so `out` should be new for each run.
    // Blocks keep their order, and the source positions carry over from one to the next.
    std::vector<std::int16_t> all;
    for (const auto& b : out.blocks)
        all.insert(all.end(), b.begin(), b.end());
    return all;
}

TEST(LossProcessing, ResolutionBoundsFollowTheSlider)
{
    LossProcessing p;
    // Before any slider is moved, a bin is averaged with no more than its direct neighbours.
    for (int i = 1; i < 255; ++i) {
        EXPECT_GE(p.lowerBound(i), i - 1) << i;
        EXPECT_LE(p.upperBound(i), i + 1) << i;
    }
    p.setSlider(kResolution, 0.0);
    p.UpdateResolutionBounds();
    EXPECT_EQ(p.lowerBound(100), 60);
    EXPECT_EQ(p.upperBound(100), 165);
    // Near the ends the range is cut to the 256 existing bins, 0 to 255.
    EXPECT_EQ(p.lowerBound(1), 0);
    EXPECT_EQ(p.upperBound(255), 255);
}

TEST(LossProcessing, HighFrequencyGainsRampOverTwoBarkAboveTheEdge)
{
    struct Row {
        double slider;
        int n;
        int m;
    };
    // From bin n the gain falls in a straight line and reaches 0 at bin m. For slider 0 that is 4
    // to 8, so bin 5 gets (8 - 5) / 4 = 0.75. For slider 1 the ramp would end at 283, past the
    // last bin, so bin 255 still keeps 28 / 80 = 0.35.
    const Row rows[] = {{1.0, 203, 283}, {0.9, 91, 127}, {0.66, 34, 48}, {0.33, 12, 17}, {0.0, 4, 8}};
    LossProcessing p;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(p.gain(i), 1.0f) << "before the first computation";
    for (const Row& r : rows) {
        p.setSlider(kHigherFrequencies, r.slider);
        p.UpdateHighFrequencyGains();
        for (int i = 0; i < 256; ++i) {
            const float want = i < r.n ? 1.0f : i < r.m ? float(double(r.m - i) / double(r.m - r.n)) : 0.0f;
            ASSERT_FLOAT_EQ(p.gain(i), want) << "slider " << r.slider << " bin " << i;
        }
    }
}

TEST(LossProcessing, LevelLossUsesTheVolumeDownToMinus20dBThenScalesTheSamples)
{
    struct Row {
        double slider;
        std::uint32_t volume;
        double factor;
    };
    // The rows fit a loss of 75 dB at slider 0, shrinking evenly to none at 1. At 0.75 it is 18.75
    // dB, all taken by the volume: 65535 * 0.1155 gives 7567. At 0.5 it is 37.5 dB: the volume
    // stops at 20 dB, which is 6553, and the samples take the other 17.5 dB, a factor of 0.1334.
    const Row rows[] = {{1.0, 65535, 1.0}, {0.75, 7567, 1.0}, {0.5, 6553, 0.1334}, {0.0, 6553, 0.001778}};
    for (const Row& r : rows) {
        LossProcessing p;
        p.setSlider(kLevel, r.slider);
        std::vector<std::int16_t> x = {30000, -30000, 1000, -7, 0};
        const std::vector<std::int16_t> before = x;
        EXPECT_EQ(p.ApplyLevelLoss(x.data(), int(x.size())), r.volume | r.volume << 16) << r.slider;
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_NEAR(x[i], before[i] * r.factor, 1.0 + std::abs(before[i]) * 1e-4) << r.slider;
            EXPECT_LE(std::abs(x[i]), std::abs(before[i] * r.factor) + 1e-9) << "truncates toward zero";
        }
    }
}

TEST(LossProcessing, SmearingAveragesMagnitudesKeepsPhaseAndSkipsEmptyBins)
{
    LossProcessing p;
    p.setSlider(kResolution, 0.0);
    p.UpdateResolutionBounds();
    std::vector<float> spectrum(512, 0.0f), m(256, 0.0f);
    for (int i = 1; i < 256; ++i) {
        m[i] = float(i % 7 + 1);
        // Real and imaginary parts alternate. 0.6 and -0.8 form a vector of length 1, so bin i has
        // magnitude m[i] and the filled bins share one phase.
        spectrum[2 * i] = 0.6f * m[i];
        spectrum[2 * i + 1] = -0.8f * m[i];
    }
    // Bin 100 is emptied between filled neighbours. It has no phase to keep, so it must stay 0
    // instead of receiving their average.
    m[100] = 0.0f;
    spectrum[200] = spectrum[201] = 0.0f;
    std::vector<float> smeared = spectrum;
    p.SmearSpectrum(smeared.data(), m.data());

    EXPECT_EQ(smeared[200], 0.0f);
    EXPECT_EQ(smeared[201], 0.0f);
    for (int i : {2, 50, 101, 180, 254}) {
        // The expected weights form a triangle: 0 at the lower bound, 1 at the bin itself, 0 again
        // at the upper bound. With bounds 60 and 165 around bin 100, bin 80 would weigh 20 / 40 =
        // 0.5. Bin 255 is not among the samples because its upper bound is 255 too, which would
        // divide by 0.
        const int lo = p.lowerBound(i), hi = p.upperBound(i);
        double weighted = 0.0, total = 0.0;
        for (int j = lo; j < i; ++j) {
            weighted += double(j - lo) / (i - lo) * m[j];
            total += double(j - lo) / (i - lo);
        }
        for (int j = i; j <= hi; ++j) {
            weighted += double(hi - j) / (hi - i) * m[j];
            total += double(hi - j) / (hi - i);
        }
        const double mean = weighted / total;
        EXPECT_NEAR(std::hypot(smeared[2 * i], smeared[2 * i + 1]), mean, 1e-4 * mean) << i;
        EXPECT_NEAR(std::atan2(smeared[2 * i + 1], smeared[2 * i]), std::atan2(-0.8, 0.6), 1e-5) << i;
    }
}

TEST(LossProcessing, MixingLoopsTheEnabledSourcesAndBlocksAdvanceThemBy3968)
{
    SourceSet sources;
    sources.set(kSpeech, {1, 2, 3});
    sources.set(kMusic, {10, 20, 30, 40, 50});
    sources.set(kNoise, {});
    LossProcessing p;
    p.setSourceOn(kSpeech, true);
    p.setSourceOn(kMusic, true);
    p.setSourceOn(kNoise, true);
    // Starting from 100 shows that mixing adds to the buffer: the first sample is 100 + 1 + 10.
    // The noise source is on but empty and has to be passed over. After 7 samples the loops stand
    // at 7 % 3 = 1 and 7 % 5 = 2.
    std::vector<std::int16_t> work(7, 100);
    p.MixSources(sources, work.data(), 7);
    EXPECT_EQ(work, (std::vector<std::int16_t>{111, 122, 133, 141, 152, 113, 121}));
    EXPECT_EQ(sources.positions[kSpeech], 1);
    EXPECT_EQ(sources.positions[kMusic], 2);

    sources.positions = {0, 0, 0};
    p.setSourceOn(kMusic, false);
    RecordingOutput out;
    p.ProcessBlock(sources, out);
    EXPECT_EQ(sources.positions[kSpeech], 3968 % 3);
    EXPECT_EQ(sources.positions[kMusic], 0) << "switched off";
    ASSERT_EQ(out.blocks.size(), 1u);
    EXPECT_EQ(out.blocks[0].size(), 3968u);
}

TEST(LossProcessing, WithoutLossTheOutputIsTheMixDelayedBy128Samples)
{
    const std::vector<std::int16_t> tone = toneSamples(1000.0, 44100, 10000.0);
    SourceSet sources;
    sources.set(kMusic, tone);
    LossProcessing p;
    p.setSourceOn(kMusic, true);
    p.UpdateHighFrequencyGains();
    RecordingOutput out;
    const std::vector<std::int16_t> y = run(p, sources, 4, out);
    EXPECT_EQ(out.volume, 0xFFFFFFFFu);
    // Past the first frame's fade-in, y[t] follows tone[t - 128] up to the windows' ripple.
    double dot = 0.0, yy = 0.0, xx = 0.0;
    // Starting at 512 also keeps t - 128 from going below 0. Four blocks are 15872 samples, fewer
    // than the tone's 44100, so the source does not loop and the index stays in range.
    for (std::size_t t = 512; t < y.size(); ++t) {
        dot += double(y[t]) * tone[t - 128];
        yy += double(y[t]) * y[t];
        xx += double(tone[t - 128]) * tone[t - 128];
    }
    EXPECT_GT(dot / std::sqrt(xx * yy), 0.995);
    const double gain = rms(y, 512) / (10000.0 / std::sqrt(2.0));
    EXPECT_GT(gain, 0.84);
    EXPECT_LT(gain, 1.01);
}

TEST(LossProcessing, TheHighFrequencySliderAtZeroRemovesAKilohertzTone)
{
    SourceSet sources;
    sources.set(kSpeech, toneSamples(1000.0, 44100, 10000.0));
    LossProcessing p;
    p.setSourceOn(kSpeech, true);
    // The gains now reach 0 at bin 8, about 689 Hz, and the tone lies near bin 11.6.
    p.setSlider(kHigherFrequencies, 0.0);
    p.UpdateHighFrequencyGains();
    RecordingOutput out;
    const std::vector<std::int16_t> y = run(p, sources, 3, out);
    EXPECT_LT(rms(y, 512), 10000.0 / std::sqrt(2.0) * 0.01);
}

TEST(LossProcessing, OvershootClipsInsteadOfWrapping)
{
    // A full-scale 441 Hz square wave reduced to its fundamental, whose amplitude is 4/pi of the
    // square's.
    std::vector<std::int16_t> square(44100);
    // 50 samples high and 50 low make a period of 100, which is 441 Hz at 44100.
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 50) % 2 ? -32767 : 32767;
    SourceSet sources;
    sources.set(kNoise, square);
    LossProcessing p;
    p.setSourceOn(kNoise, true);
    p.setSlider(kHigherFrequencies, 0.33);
    p.UpdateHighFrequencyGains();
    RecordingOutput out;
    const std::vector<std::int16_t> y = run(p, sources, 4, out);
    int peak = 0, jump = 0;
    for (std::size_t t = 1; t < y.size(); ++t) {
        peak = std::max(peak, std::abs(int(y[t])));
        // The fundamental would peak near 41700, beyond 16 bits. A sine of that size moves by
        // about 2600 per sample, while a wrapped one would jump by some 65000.
        jump = std::max(jump, std::abs(int(y[t]) - int(y[t - 1])));
    }
    EXPECT_GE(peak, 32767) << "the fixture must overshoot to show clipping";
    EXPECT_LT(jump, 40000) << "a wrapped sample would jump across the whole range";
}

TEST(LossProcessing, BarkBandsFindATonesBandAndRaiseThePeak)
{
    LossProcessing p;
    EXPECT_EQ(p.runningPeak(), 80.0);
    const std::vector<std::int16_t> tone = toneSamples(1000.0, 4096, 20000.0);
    p.UpdateBarkBands(tone.data());
    // A copy, so the values of this first call are still there to compare after the second.
    const auto levels = p.bandLevels();
    const auto loudest = std::max_element(levels.begin(), levels.end()) - levels.begin();
    EXPECT_EQ(loudest, 6) << "869 .. 1059 Hz";
    EXPECT_GT(p.runningPeak(), 80.0);
    EXPECT_DOUBLE_EQ(p.runningPeak(), 2.0 * levels[6]) << "the first level is half the band level";

    const double peak = p.runningPeak();
    const std::vector<std::int16_t> silence(4096, 0);
    p.UpdateBarkBands(silence.data());
    EXPECT_EQ(p.runningPeak(), peak) << "the peak never falls";
    // Each level is half the new value and half the previous one, and silence counts as -100. The
    // first call started from 0, which is why the peak above is twice the level.
    EXPECT_DOUBLE_EQ(p.bandLevels()[0], 0.5 * -100.0 + 0.5 * levels[0]);
}

}  // namespace
}  // namespace muffeo
