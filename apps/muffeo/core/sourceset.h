#pragma once
// The three looped source recordings that muffeo mixes: speech, music and background noise.
//
// Lifecycle: the application object owns one SourceSet; it fills it once at start-up (set) and the
// loss processing reads the samples and moves the positions for the rest of the run.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <vector>

namespace muffeo {

enum SourceIndex { kSpeech = 0, kMusic = 1, kNoise = 2, kSourceCount = 3 };

struct SourceSet {
    std::array<std::vector<std::int16_t>, kSourceCount> samples;  // empty when not loaded
    std::array<std::int32_t, kSourceCount> counts{};     // 0 makes that source silent
    std::array<std::int32_t, kSourceCount> positions{};  // next sample; wraps to 0 at the count

    // Takes a loaded recording (an empty one leaves the source silent) and rewinds it.
    void set(int which, std::vector<std::int16_t> loaded)
    {
        samples[which] = std::move(loaded);
        counts[which] = std::int32_t(samples[which].size());
        positions[which] = 0;
    }
};

}  // namespace muffeo
