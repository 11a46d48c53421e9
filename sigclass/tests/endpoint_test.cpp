#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sigclass/endpoint.h"

using namespace sigclass;

namespace {

constexpr double kRate = 1000.0;  // frames of 100 samples

// A frame of the constant a (RMS a, at most one zero crossing).
std::vector<short> Frame(short a) { return std::vector<short>(static_cast<std::size_t>(epframelength()), a); }

// A frame whose first `n` samples alternate between -a and +a and the rest are 0: a crossing at
// each of them once a exceeds the hysteresis band and the detector waits for one below it (as
// after q frames, whose first sample crossed the band of 0 upwards).
std::vector<short> Buzz(short a, int n) {
    std::vector<short> f(static_cast<std::size_t>(epframelength()), 0);
    for (int i = 0; i < n; ++i) f[static_cast<std::size_t>(i)] = static_cast<short>(i % 2 == 0 ? -a : a);
    return f;
}

// Runs a script of frame letters: q quiet noise (RMS 10), L loud (RMS 1000), z all zero,
// N noise too loud (RMS 3000), m moderate (RMS 100, just above the threshold of 70 after q
// frames), x noisy (RMS 40, below that threshold, but 100 crossings, above the limit of 60),
// y 60 crossings (not above the limit; RMS 31), w 60 crossings at RMS 77 (active by its level
// alone). Returns the codes as digits.
std::string RunScript(const std::string& script) {
    epinit(kRate);
    std::string codes;
    for (char c : script) {
        const short a = c == 'q' ? 10 : c == 'L' ? 1000 : c == 'N' ? 3000 : c == 'm' ? 100 : 0;
        const std::vector<short> f = c == 'x' ? Buzz(40, epframelength()) : c == 'y' ? Buzz(40, 60)
                                     : c == 'w' ? Buzz(100, 60) : Frame(a);
        codes += static_cast<char>('0' + epdetect(f.data()));
    }
    return codes;
}

TEST(Endpoint, FrameAndStepFollowTheRate) {
    const struct {
        double rate;
        int frame, step;
    } cases[] = {{16000, 1600, 800}, {11025, 1103, 551}, {8000, 800, 400}};
    for (const auto& c : cases) {
        epinit(c.rate);
        EXPECT_EQ(epframelength(), c.frame);
        EXPECT_EQ(epstep(), c.step);
    }
}

TEST(Endpoint, StateMachineScripts) {
    const struct {
        const char* name;
        std::string script;
        std::string codes;
    } cases[] = {
        {"zeros stay silent", "zzzzzzzz", "22222222"},
        {"loud background", "NNNNNN", "222777"},
        {"onset abandoned", "qqqq" "LL" "qqqq", "2222" "33" "3331"},
        {"utterance ends after 15 quiet frames", "qqqq" "LLLL" + std::string(15, 'q'),
         "2222" "3333" "4" + std::string(13, '3') + "5"},
        {"end stays reported", "qqqq" "LLLL" + std::string(16, 'q'), "2222" "3333" "4" + std::string(13, '3') + "55"},
        {"zero frame after speech ends at once", "qqqq" "LLLL" "zz", "2222" "3333" "45"},
        {"speech resumes", "qqqq" "LLLL" "qqL" "q", "2222" "3333" "436" "4"},
        {"lone active frame is a false start", "qqqq" "L" "qqqq", "2222" "3" "3331"},
        // Frames active only by their crossings: an onset of nothing but those is a false start at
        // the first quiet frame; two more of them confirm the onset as speech.
        {"noisy onset is a false start", "qqqq" "x" "q", "2222" "3" "1"},
        {"noisy frames confirm the onset", "qqqq" "xxx" "q", "2222" "333" "4"},
        {"noisy frames keep the speech going", "qqqq" "LLLL" "x" "q", "2222" "3333" "3" "4"},
        {"crossings at the limit are quiet", "qqqq" "y" "q", "2222" "2" "2"},
        {"a loud frame with crossings at the limit is not noisy", "qqqq" "w" "q", "2222" "3" "3"},
        {"one noisy frame does not confirm an onset", "qqqq" "x" "mm" "q", "2222" "3" "33" "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunScript(c.script), c.codes);
    }
}

TEST(Endpoint, NoiseMeasurementKeepsItsHistoryQuirk) {
    epinit(kRate);
    const short levels[] = {10, 20, 30, 40};
    const double means[] = {10, 15, 50.0 / 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(epdetect(Frame(levels[i]).data()), 2);
        EXPECT_NEAR(epview().noisemean, means[i], 1e-12);
        EXPECT_EQ(epview().state, 0);
    }
    EXPECT_EQ(epdetect(Frame(levels[3]).data()), 2);
    const EndpointView v = epview();
    EXPECT_EQ(v.state, 1);
    EXPECT_NEAR(v.noiselevel, (2.0 * (10 + 20 + 30) + 40) / 3, 1e-12);
    EXPECT_NEAR(v.threshold, 3.0 * v.noiselevel, 1e-12);
    // The peak raises the end threshold to a third of it, also while measuring.
    EXPECT_NEAR(v.endthreshold, v.threshold, 1e-12);
}

TEST(Endpoint, CrossingsCountOutsideTheHysteresisBand) {
    epinit(kRate);
    std::vector<short> f(static_cast<std::size_t>(epframelength()), 0);
    f[3] = 5;   // above +0: crossing, now waiting for one below
    f[4] = 7;   // still above: none
    f[9] = -1;  // below -0: crossing
    f[10] = 2;  // crossing
    epframe(f.data());
    EXPECT_EQ(epview().crossings, 3);
    EXPECT_NEAR(epview().rms, std::sqrt((25.0 + 49 + 1 + 4) / epframelength()), 1e-12);
}

}  // namespace
