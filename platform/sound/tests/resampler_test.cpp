// Rate conversion: tones in the pass band keep frequency and level, tones above the lower
// Nyquist frequency do not come back as aliases or images, the stream does not depend on how it
// is cut, and the output is time-aligned with its input.
#include "resampler.h"
#include "soundtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using platform::StreamResampler;
using soundtest::toneAmplitude;

namespace {

const double kPi = 3.14159265358979323846;

// The rates the programs convert between. passHz lies in the pass band; a tone at stopHz cannot
// be represented at the lower rate, and aliasHz is where a converter without a filter would put
// it (|stopHz - k x the lower rate| folded into the lower band: worked out by hand).
struct RatePair {
    int in, out;
    double passHz, stopHz, aliasHz;
    double impulseAt;  // where input frame 1000 lands in the output: 1000 x out / in, rounded
};
const RatePair kPairs[] = {
    {44100, 11025, 3000, 7000, 4025, 250},   // capture of a CD-rate file at a low analysis rate
    {44100, 11024, 1000, 7000, 4024, 250},   // an odd rate no device runs
    {22050, 16000, 5000, 10000, 6000, 726},  // 725.62
    {16000, 44100, 7000, 7000, 9000, 2756},  // upsampling: the image of 7000 Hz at 16000 - 7000
    {8000, 48000, 3000, 3000, 5000, 6000},   // image at 8000 - 3000
    {48000, 8000, 1000, 5000, 3000, 167},    // 166.67
};

std::vector<float> toneFrames(double hz, int rate, std::size_t frames, double amplitude)
{
    std::vector<float> x(frames);
    for (std::size_t i = 0; i < frames; ++i)
        x[i] = float(amplitude * std::sin(2 * kPi * hz * double(i) / rate));
    return x;
}

// All of `input` through one resampler, flushed at the end.
std::vector<float> convertWhole(const RatePair& p, int channels, const std::vector<float>& input)
{
    StreamResampler r(p.in, p.out, channels);
    EXPECT_EQ(r.error(), "");
    r.push(input.data(), input.size() / std::size_t(channels));
    r.finish();
    std::vector<float> out(r.available() * std::size_t(channels));
    EXPECT_EQ(r.pull(out.data(), r.available()), out.size() / std::size_t(channels));
    return out;
}

// Output frames [0.1 s, end - 0.1 s) as doubles: away from the onset and the end of the tone.
std::vector<double> middle(const std::vector<float>& x, int rate)
{
    const auto edge = std::size_t(rate / 10);
    return {x.begin() + std::ptrdiff_t(edge), x.end() - std::ptrdiff_t(edge)};
}

double dB(double ratio) { return 20 * std::log10(ratio); }

}  // namespace

TEST(Resampler, PassBandTonesKeepFrequencyAndLevelAndOthersDoNotFoldBack)
{
    const double amplitude = 0.5;
    for (const RatePair& p : kPairs) {
        SCOPED_TRACE(testing::Message() << p.in << " -> " << p.out);
        const auto pass = convertWhole(p, 1, toneFrames(p.passHz, p.in, std::size_t(p.in), amplitude));
        const auto stop = convertWhole(p, 1, toneFrames(p.stopHz, p.in, std::size_t(p.in), amplitude));
        EXPECT_NEAR(dB(toneAmplitude(middle(pass, p.out), p.passHz, p.out) / amplitude), 0.0, 0.1);
        EXPECT_LT(dB(toneAmplitude(middle(stop, p.out), p.aliasHz, p.out) / amplitude), -90.0);
    }
}

TEST(Resampler, AStreamCutIntoOddPiecesGivesTheSameSamplesAsOneWhole)
{
    for (const RatePair& p : kPairs) {
        SCOPED_TRACE(testing::Message() << p.in << " -> " << p.out);
        // One second of stereo: different tones left and right.
        const auto left = toneFrames(p.passHz, p.in, std::size_t(p.in), 0.4);
        const auto right = toneFrames(p.passHz / 3, p.in, std::size_t(p.in), -0.3);
        std::vector<float> input(2 * left.size());
        for (std::size_t i = 0; i < left.size(); ++i) {
            input[2 * i] = left[i];
            input[2 * i + 1] = right[i];
        }
        const auto whole = convertWhole(p, 2, input);
        EXPECT_EQ(whole.size(), 2 * std::size_t(p.out)) << "one second in, one second out: the flush keeps the tail";

        StreamResampler r(p.in, p.out, 2);
        std::vector<float> pieces, got(2 * 97);
        const auto takeAll = [&] {
            while (std::size_t m = r.pull(got.data(), 97))
                pieces.insert(pieces.end(), got.begin(), got.begin() + std::ptrdiff_t(2 * m));
        };
        std::size_t fed = 0;
        for (std::size_t piece = 1; fed < left.size(); piece = piece * 7 % 1531 + 1) {
            const std::size_t n = std::min(piece, left.size() - fed);
            r.push(input.data() + 2 * fed, n);
            fed += n;
            takeAll();
        }
        r.finish();
        takeAll();
        EXPECT_EQ(pieces, whole);
    }
}

TEST(Resampler, OutputIsTimeAlignedWithItsInput)
{
    for (const RatePair& p : kPairs) {
        SCOPED_TRACE(testing::Message() << p.in << " -> " << p.out);
        std::vector<float> impulse(std::size_t(p.in) / 4);
        impulse[1000] = 1.0f;
        const auto out = convertWhole(p, 1, impulse);
        std::size_t peak = 0;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (std::fabs(out[i]) > std::fabs(out[peak]))
                peak = i;
        EXPECT_EQ(double(peak), p.impulseAt);
    }
}

TEST(Resampler, EqualRatesPassTheFramesThrough)
{
    StreamResampler r(16000, 16000, 2);
    EXPECT_TRUE(r.identity());
    const std::vector<float> in = {0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f};
    r.push(in.data(), 1);
    r.push(in.data() + 2, 2);
    EXPECT_EQ(r.inputNeededFor(5), 2u);
    EXPECT_NEAR(r.bufferedInput(), 3.0, 1e-12);
    std::vector<float> out(6);
    EXPECT_EQ(r.pull(out.data(), 5), 3u);
    EXPECT_EQ(out, in);
}

TEST(Resampler, SaysHowMuchInputIsStillInsideAndHowMuchMoreItNeeds)
{
    struct Case {
        int in, out;
        std::size_t ask, firstEstimate;  // ceil(ask x in / out), by hand
    };
    for (Case c : {Case{8000, 44100, 1024, 186}, Case{44100, 11025, 1000, 4000}, Case{22050, 16000, 300, 414}}) {
        SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out);
        StreamResampler r(c.in, c.out, 1);
        EXPECT_EQ(r.inputNeededFor(c.ask), c.firstEstimate);
        EXPECT_EQ(r.inputNeededFor(0), 0u);
        // Feeding what it asks for reaches the output wanted in a few rounds (the filter lags).
        const std::vector<float> zeros(100000, 0.0f);
        int rounds = 0;
        std::size_t pushed = 0;
        while (std::size_t need = r.inputNeededFor(c.ask)) {
            ASSERT_LT(++rounds, 20);
            ASSERT_GE(need, 1u);
            r.push(zeros.data(), need);
            pushed += need;
        }
        EXPECT_GE(r.available(), c.ask);
        EXPECT_NEAR(r.bufferedInput(), double(pushed), 1.0) << "nothing pulled: all of it is inside";
        std::vector<float> out(c.ask);
        r.pull(out.data(), c.ask);
        EXPECT_NEAR(r.bufferedInput(), double(pushed) - double(c.ask) * c.in / c.out, 1.0);
        r.finish();
        std::vector<float> rest(r.available());
        r.pull(rest.data(), rest.size());
        EXPECT_NEAR(r.bufferedInput(), 0.0, 1.0) << "flushed and pulled: nothing left";
    }
}
