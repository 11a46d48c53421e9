#include "testsupport/wavfixtures.h"

#include "testsupport/programtests.h"
#include "wavgen/wavfile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace testsupport {

std::vector<std::int16_t> toneSamples(double hz, int rate, int frames, double amplitude, double phase)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(std::max(frames, 0)));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate + phase)));
    return samples;
}

std::string stereoWav(const std::string& name, int rate, const std::vector<std::int16_t>& left,
                      const std::vector<std::int16_t>& right)
{
    std::vector<std::int16_t> frames(2 * left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        frames[2 * i] = left[i];
        frames[2 * i + 1] = i < right.size() ? right[i] : 0;
    }
    const std::string path = testPath(name);
    std::string error;
    EXPECT_TRUE(wavgen::writeWav16(path, rate, 2, frames, &error)) << path << ": " << error;
    return path;
}

}  // namespace testsupport
