// The replay position counts what has been heard: queued frames still in the device's buffers or
// waiting out its latency are not counted yet, and silence pulled after the queue ran dry is not
// queued sound.
#include "sounddevice.h"

#include <gtest/gtest.h>

TEST(UnheardFrames, LatencyAndBufferingHoldBackOnlyQueuedSound)
{
    struct Case {
        double pendingSeconds, buffered;
        std::uint64_t trailingSilence;
        int rate;
        std::uint64_t want;
    };
    for (Case c : {
             Case{0.0, 0.0, 0, 44100, 0},          // everything heard
             Case{0.0232, 0.0, 0, 44100, 1023},    // one JACK period of latency
             Case{0.01, 12.0, 0, 8000, 92},        // latency plus resampler leftovers
             Case{0.05, 0.0, 300, 8000, 100},      // the queue ran dry 300 frames ago
             Case{0.05, 0.0, 1000, 8000, 0},       // only silence is still on its way
             Case{-0.5, 0.0, 0, 8000, 0},          // a stale estimate never goes negative
         }) {
        SCOPED_TRACE(testing::Message() << c.pendingSeconds << " s, " << c.buffered << " buffered, "
                                        << c.trailingSilence << " silent");
        EXPECT_EQ(platform::unheardQueuedFrames(c.pendingSeconds, c.buffered, c.trailingSilence, c.rate), c.want);
    }
}
