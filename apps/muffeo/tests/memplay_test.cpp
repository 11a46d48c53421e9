#include "memplay.h"
#include "soundfixture.h"

#include "platform/messagebox.h"
#include "platform/soundbackend.h"
#include "wavgen/wavfile.h"

#include <gtest/gtest.h>

#include <numeric>

namespace muffeo {
namespace {

using platform::WaveCompletionKind;
using test::CompletionLog;
using test::pump;
using test::ScopedEnv;

std::vector<std::int16_t> ramp(int count, int start)
{
    std::vector<std::int16_t> x(count);
    std::iota(x.begin(), x.end(), std::int16_t(start));
    return x;
}

class MemPlayTest : public ::testing::Test {
protected:
    std::string outPath = test::testDir() + "/memplay-out.wav";
    ScopedEnv out{"SUITE_SOUND_OUT", outPath};
    CompletionLog log;
};

TEST_F(MemPlayTest, OpensOnceWithBuffersOf32000BytesAndPlaysExactlyWhatWasWritten)
{
    CMemPlay play;
    EXPECT_EQ(play.Write(ramp(10, 0).data(), 20), 0) << "closed";
    ASSERT_EQ(play.Open(&log, 44100), 1);
    EXPECT_EQ(play.Open(&log, 22050), 0) << "already open";
    EXPECT_TRUE(play.IsOpen());
    EXPECT_EQ(play.BufferBytes(), 32000);

    const auto a = ramp(3968, -2000);
    const auto b = ramp(20000, 100);
    EXPECT_EQ(play.Write(a.data(), 7936), 7936);
    EXPECT_EQ(play.Write(b.data(), 40000), 32000) << "at most one buffer";
    EXPECT_EQ(play.Write(b.data(), 0), 0);
    EXPECT_EQ(play.QueuedCount(), 2);

    platform::soundTestClock().advance(3968 + 16000);
    pump();
    EXPECT_EQ(log.count(WaveCompletionKind::ReplayDone), 2);
    const auto wav = wavgen::readWav(outPath);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format, (wavgen::WavFormat{44100, 1, 16}));
    std::vector<std::int16_t> want = a;
    want.insert(want.end(), b.begin(), b.begin() + 16000);
    EXPECT_EQ(wav->samples16(), want);
}

TEST_F(MemPlayTest, AFifthWriteWhileFourAreQueuedIsRefusedAndDoneClosesAtZero)
{
    CMemPlay play;
    ASSERT_EQ(play.Open(&log, 44100), 1);
    const auto x = ramp(100, 1);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(play.Write(x.data(), 200), 200);
    EXPECT_EQ(play.Write(x.data(), 200), 0);
    EXPECT_EQ(play.QueuedCount(), 4);
    EXPECT_TRUE(play.IsOpen()) << "a refused write leaves replay running";

    platform::soundTestClock().advance(400);
    pump();
    ASSERT_EQ(log.count(WaveCompletionKind::ReplayDone), 4);
    for (int i = 0; i < 3; ++i)
        play.Done();
    EXPECT_TRUE(play.IsOpen());
    play.Done();
    EXPECT_FALSE(play.IsOpen()) << "nothing left queued";
    pump();
    EXPECT_EQ(log.count(WaveCompletionKind::ReplayClosed), 1);
}

TEST_F(MemPlayTest, StopHandsBackTheBuffersAndTheirLateDoneOnlyCountsDown)
{
    CMemPlay play;
    ASSERT_EQ(play.Open(&log, 44100), 1);
    const auto x = ramp(3968, 0);
    for (int i = 0; i < 4; ++i)
        play.Write(x.data(), 7936);
    play.Stop();
    EXPECT_FALSE(play.IsOpen());
    pump();
    ASSERT_EQ(log.count(WaveCompletionKind::ReplayDone), 4);
    for (const auto& c : log.completions) {
        EXPECT_TRUE(play.Belongs(c)) << "while closed every completion is taken";
        if (c.kind == WaveCompletionKind::ReplayDone)
            play.Done();
    }
    EXPECT_EQ(play.QueuedCount(), 0);
    EXPECT_FALSE(play.IsOpen());
    EXPECT_EQ(play.Write(x.data(), 7936), 0);

    // Opened again, the old completions are no longer this opening's.
    ASSERT_EQ(play.Open(&log, 44100), 1);
    for (const auto& c : log.completions)
        EXPECT_FALSE(play.Belongs(c));
    ASSERT_EQ(play.Write(x.data(), 7936), 7936);
    platform::soundTestClock().advance(3968);
    pump();
    EXPECT_TRUE(play.Belongs(log.completions.back()));
}

TEST_F(MemPlayTest, VolumeIsKeptWhileClosed)
{
    CMemPlay play;
    EXPECT_EQ(play.Volume(), 0xFFFFFFFFu);
    play.SetVolume(7567u | 7567u << 16);
    ASSERT_EQ(play.Open(&log, 44100), 1);
    EXPECT_EQ(play.Volume(), 7567u | 7567u << 16);
}

TEST_F(MemPlayTest, NoDeviceWarnsAndWritesNothing)
{
    ScopedEnv none("SUITE_SOUND", "none");
    platform::MessageBoxCapture boxes;
    CMemPlay play;
    EXPECT_EQ(play.Open(&log, 44100), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Failed to open replay device"));
    EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
    EXPECT_FALSE(play.IsOpen());
    EXPECT_EQ(play.Write(ramp(10, 0).data(), 20), 0);
}

}  // namespace
}  // namespace muffeo
