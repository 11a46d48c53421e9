#include "replaysignals.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

TEST(TarvixReplaySignals, CommandsScaleThePeakTo32000)
{
    sigclass::Waveform w(4, 12800);
    w[1] = 100.0;
    w[2] = -50.0;
    w[3] = 33.3;
    const sigclass::Signal s = ScaledForReplay(w, 4, 100.0);
    ASSERT_EQ(s.Length(), 4);
    EXPECT_DOUBLE_EQ(s.Rate(), 12800.0);
    EXPECT_EQ(s[0], 32000);
    EXPECT_EQ(s[1], -16000);
    EXPECT_EQ(s[2], 10656);
    EXPECT_EQ(s[3], 0);
    const sigclass::Signal silent = ScaledForReplay(w, 4, 0.0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(silent[i], 0);
}

TEST(TarvixReplaySignals, ClickScalesTheOutputOnlyAboveFullScale)
{
    struct Case {
        double peak;
        short expected;
    };
    const Case cases[] = {{40000.0, 32000}, {30000.0, 30000}, {32767.0, 32767}};
    for (const Case& c : cases) {
        sigclass::Waveform out(3, 8000);
        out[2] = -c.peak;
        out[3] = c.peak / 2;
        const sigclass::Signal s = OutputForClick(out, 3);
        EXPECT_EQ(s[1], -c.expected) << c.peak;
        EXPECT_EQ(s[2], c.expected / 2) << c.peak;
        EXPECT_EQ(out[2], -c.peak);  // the document's output is left as it was
    }
    sigclass::Waveform in(2, 8000);
    in[1] = 40000.0;  // the input is replayed as it stands, wrapping to 16 bits
    in[2] = -12.7;
    const sigclass::Signal s = InputForClick(in, 2);
    EXPECT_EQ(s[0], -25536);
    EXPECT_EQ(s[1], -12);
}

}  // namespace
}  // namespace tarvix
