// Capture while the owner stalls: what arrives while no buffer is queued waits in the backlog and
// fills the buffers as they are queued again; what does not fit is counted as lost and said. The
// owner's stall is made by not handling its completions while the manual clock moves on.
#include "platform/soundbackend.h"
#include "platform/wavein.h"
#include "soundtestsupport.h"

#include "wavgen/wavfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <ostream>
#include <string>

using namespace platform;
using namespace soundtest;

namespace {

// The backlog's size by the rule the owners rely on: one second of sound at the opened rate.
std::uint64_t backlogFrames(int rate) { return std::uint64_t(rate); }

// Frames [from, from + count) of the looping `source`, interleaved.
std::vector<std::int16_t> loopedFrames(const std::vector<std::int16_t>& source, int channels, std::uint64_t from,
                                       std::uint64_t count)
{
    const std::uint64_t frames = source.size() / std::size_t(channels);
    std::vector<std::int16_t> out;
    for (std::uint64_t f = from; f < from + count; ++f)
        for (int c = 0; c < channels; ++c)
            out.push_back(source[std::size_t((f % frames) * std::uint64_t(channels)) + std::size_t(c)]);
    return out;
}

struct StallCase {
    const char* name;
    int buffers;
    std::uint32_t frames;  // per buffer
    int rate;
    int channels;
    std::uint64_t stall;  // frames captured while the owner handles nothing
    bool callback;        // delivery to a callback (which requeues from inside itself) or to a window
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

class CaptureStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(CaptureStall, LosesNothingWithinTheBacklogAndCountsAndSaysWhatIsLostBeyondIt)
{
    const StallCase c = GetParam();
    const auto source = rampSamples(3001, c.channels);  // 3001 frames: no buffer lines up with the loop
    const std::string path = tempPath(std::string("stall-") + c.name + ".wav");
    ASSERT_TRUE(wavgen::writeWav16(path, c.rate, c.channels, source));
    auto env = fileDevice(path.c_str());

    const std::uint32_t bytes = c.frames * std::uint32_t(c.channels) * 2;
    BufferSet set(std::size_t(c.buffers), bytes);
    WaveIn in;
    bool stalled = true;
    std::vector<std::int16_t> got;  // every live buffer's samples, in the order they came
    std::deque<WaveBuffer*> held;   // completed while stalled: queued again when the stall ends
    auto take = [&](const WaveCompletion& done) {
        if (done.kind != WaveCompletionKind::CaptureData || done.handedBack || done.stale())
            return;
        ASSERT_EQ(done.buffer->bytesUsed, bytes);
        const auto* s = reinterpret_cast<const std::int16_t*>(done.buffer->data);
        got.insert(got.end(), s, s + bytes / 2);
        if (stalled)
            held.push_back(done.buffer);
        else
            in.addBuffer(done.buffer);
    };
    Recorder rec;
    rec.onEvent = take;
    ASSERT_TRUE(in.open(c.rate, c.channels, 16, c.callback ? WaveDelivery::toCallback(take) : WaveDelivery::toObject(&rec)));
    for (auto& b : set.buffers)
        ASSERT_TRUE(in.addBuffer(&b));
    ASSERT_TRUE(in.start());

    // The stall: the clock runs, nothing is handled (a window's events wait in the loop).
    for (std::uint64_t done = 0; done < c.stall; done += 300)
        soundTestClock().advance(std::min<std::uint64_t>(300, c.stall - done));

    // The owner is back: it handles what waited and queues each buffer again as it goes.
    testing::internal::CaptureStderr();
    stalled = false;
    if (c.callback) {
        while (!held.empty()) {
            WaveBuffer* b = held.front();
            held.pop_front();
            in.addBuffer(b);
        }
    }
    for (std::size_t before = SIZE_MAX; before != got.size();) {
        before = got.size();
        pump();
    }
    const std::string said = testing::internal::GetCapturedStderr();

    // And runs on as usual for a while.
    const std::uint64_t after = 5 * std::uint64_t(c.frames) + 17;
    for (std::uint64_t done = 0; done < after; done += 100) {
        soundTestClock().advance(std::min<std::uint64_t>(100, after - done));
        pump();
    }

    const std::uint64_t room = std::uint64_t(c.buffers) * c.frames + backlogFrames(c.rate);
    const std::uint64_t lost = c.stall > room ? c.stall - room : 0;
    EXPECT_EQ(in.framesLost(), lost);
    const std::uint64_t kept = std::min(c.stall, room);
    const std::uint64_t delivered = (c.stall + after - lost) / c.frames * c.frames;
    std::vector<std::int16_t> expected = loopedFrames(source, c.channels, 0, kept);
    const auto rest = loopedFrames(source, c.channels, kept + lost, delivered - kept);
    expected.insert(expected.end(), rest.begin(), rest.end());
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the captured sound is not the input with only the lost frames left out";
    if (lost > 0)
        EXPECT_EQ(said, "sound: the program fell behind the input: " + std::to_string(lost) + " frames (" +
                            [&] {
                                char s[32];
                                std::snprintf(s, sizeof s, "%.3f", double(lost) / c.rate);
                                return std::string(s);
                            }() +
                            " s) of sound were lost\n");
    else
        EXPECT_EQ(said, "");
    EXPECT_TRUE(in.close());
}

// The capture programs' rings: two buffers of 2048 frames (the pitch tracker), four of 1024
// (the spectrum analyser at its default length), two of 2048 at 16 kHz (waterfall, spectrogram).
const StallCase kStalls[] = {
    {"OneFrameWaits", 2, 2048, 11025, 2, 2 * 2048 + 1, false},
    {"TwoBuffersHalfASecondLate", 2, 2048, 11025, 2, 2 * 2048 + 11025 / 2, false},
    {"TwoBuffersJustWithinTheBacklog", 2, 2048, 11025, 2, 2 * 2048 + 11025, false},
    {"TwoBuffersOneFrameBeyond", 2, 2048, 11025, 2, 2 * 2048 + 11025 + 1, false},
    {"TwoBuffersTwoSecondsLate", 2, 2048, 11025, 2, 2 * 11025, false},
    {"FourBuffersHalfASecondLate", 4, 1024, 22050, 2, 4 * 1024 + 22050 / 2, false},
    {"Mono16kHzAlmostASecondLate", 2, 2048, 16000, 1, 2 * 2048 + 15999, false},
    {"CallbackHalfASecondLate", 2, 512, 8000, 1, 2 * 512 + 4000, true},
    {"CallbackThreeSecondsLate", 2, 512, 8000, 1, 3 * 8000, true},
};

INSTANTIATE_TEST_SUITE_P(WaveIn, CaptureStall, ::testing::ValuesIn(kStalls),
                         [](const auto& info) { return std::string(info.param.name); });

// Stop, reset and close forget what waited: nothing of it reaches a buffer queued afterwards.
TEST(WaveIn, StopResetAndCloseEmptyTheBacklog)
{
    const auto source = rampSamples(701, 1);
    const std::string path = tempPath("backlog-end.wav");
    ASSERT_TRUE(wavgen::writeWav16(path, 8000, 1, source));
    auto env = fileDevice(path.c_str());
    for (const char* how : {"stop", "reset"}) {
        SCOPED_TRACE(how);
        Recorder rec;
        WaveIn in;
        BufferSet set(1, 100 * 2);
        ASSERT_TRUE(in.open(8000, 1, WaveDelivery::toObject(&rec)));
        ASSERT_TRUE(in.start());
        soundTestClock().advance(250);  // no buffer queued: all of it waits
        if (std::string(how) == "stop")
            ASSERT_TRUE(in.stop());
        else
            ASSERT_TRUE(in.reset());
        ASSERT_TRUE(in.addBuffer(&set.buffers[0]));
        pump();
        EXPECT_TRUE(rec.seen.empty()) << "nothing that waited fills the buffer";
        ASSERT_TRUE(in.start());
        soundTestClock().advance(100);
        pump();
        ASSERT_EQ(rec.seen.size(), 1u);
        std::vector<std::int16_t> data(100);
        std::memcpy(data.data(), rec.seen[0].data.data(), 200);
        EXPECT_EQ(data, loopedFrames(source, 1, 250, 100)) << "the buffer holds what came after the start";
        EXPECT_EQ(in.framesLost(), 0u);
    }
}

}  // namespace
