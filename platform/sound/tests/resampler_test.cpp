#include "resampler.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::LinearResampler;

TEST(Resampler, InterpolatesARampExactlyAndKeepsTheDuration)
{
    struct Case {
        int in, out;
    };
    for (Case c : {Case{12800, 44100}, Case{44100, 16000}, Case{8000, 11025}, Case{44100, 44100}}) {
        SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out);
        std::vector<float> ramp(2 * c.in);  // one second of stereo: left k, right -k
        for (int k = 0; k < c.in; ++k) {
            ramp[2 * std::size_t(k)] = float(k);
            ramp[2 * std::size_t(k) + 1] = -float(k);
        }
        // Fed in uneven pieces, pulled in uneven pieces.
        LinearResampler r(c.in, c.out, 2);
        std::vector<float> out;
        std::size_t fed = 0;
        for (std::size_t piece = 1; fed < std::size_t(c.in); piece = piece * 3 % 1000 + 1) {
            const std::size_t n = std::min(piece, std::size_t(c.in) - fed);
            r.push(ramp.data() + 2 * fed, n);
            fed += n;
            std::vector<float> got(2 * 97);
            while (std::size_t m = r.pull(got.data(), 97))
                out.insert(out.end(), got.begin(), got.begin() + std::ptrdiff_t(2 * m));
        }
        const double step = double(c.in) / c.out;
        const std::size_t frames = out.size() / 2;
        EXPECT_NEAR(double(frames), double(c.out), double(c.out) / c.in + 1.0) << "one second in, one second out (the tail waits for more input)";
        for (std::size_t k = 0; k < frames; ++k) {
            ASSERT_NEAR(out[2 * k], step * double(k), 1e-2 * (1 + step * double(k)) * 1e-3) << k;
            ASSERT_EQ(out[2 * k + 1], -out[2 * k]);
        }
    }
}

TEST(Resampler, SaysHowMuchInputAGivenOutputNeeds)
{
    LinearResampler r(8000, 44100, 1);
    const std::size_t need = r.inputNeededFor(1024);
    std::vector<float> in(need, 1.0f);
    r.push(in.data(), need > 0 ? need - 1 : 0);
    EXPECT_LT(r.available(), 1024u);
    r.push(in.data(), 1);
    EXPECT_GE(r.available(), 1024u);
    EXPECT_EQ(r.inputNeededFor(1024), 0u);
}

TEST(Resampler, BufferedInputCountsWhatNoOutputHasUsedYet)
{
    LinearResampler r(8000, 8000, 1);
    std::vector<float> in(100, 0.5f), out(100);
    r.push(in.data(), 100);
    EXPECT_NEAR(r.bufferedInput(), 100.0, 1e-9);
    r.pull(out.data(), 60);
    EXPECT_NEAR(r.bufferedInput(), 40.0, 1e-9);
}
