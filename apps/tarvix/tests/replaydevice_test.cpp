// Replay through the signal library's device on the file sound device (manual clock): what the
// Replay Output command plays is what reaches the device, sample for sample, at 12800 Hz.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/soundbackend.h"
#include "replaysignals.h"
#include "tarvixrun.h"
#include "testsupport/envguard.h"
#include "wavinput.h"
#include "wavfixture.h"

namespace tarvix::test {
namespace {

using TarvixReplayDevice = TarvixRun;

TEST_F(TarvixReplayDevice, ReplayOutputReachesTheDevice)
{
    const std::string out = TempPath("played.wav");
    testsupport::EnvGuard env;
    env.set("SUITE_SOUND_OUT", out);
    env.unset("DAC");
    SetPlayer(nullptr);  // the real device
    Command(kCmdInputPulse);

    std::atomic<bool> done{false};
    std::thread clock([&] {
        while (!done) {
            platform::soundTestClock().advance(128);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    Command(kCmdReplayOutput);
    done = true;
    clock.join();

    const auto played = ReadWavFile(out);
    ASSERT_TRUE(played);
    EXPECT_DOUBLE_EQ(played->Rate(), 12800.0);
    const sigclass::Signal expected = ScaledForReplay(Doc()->m_output, 12800, Doc()->m_outputPeak);
    ASSERT_EQ(played->Length(), 12800);
    for (int i = 0; i < 12800; ++i) ASSERT_EQ((*played)[i + 1], expected[i]) << i;
}

}  // namespace
}  // namespace tarvix::test
