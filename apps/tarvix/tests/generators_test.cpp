#include "generators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvix {
namespace {

GeneratedInput Make(int type, int sine = 1000, int repetition = 100)
{
    RandomSource random;
    GeneratorSettings s;
    s.inputType = type;
    s.sineFreq = sine;
    s.repetitionFreq = repetition;
    return GenerateInput(s, random);
}

TEST(TarvixGenerators, SineHasItsCrestsAndTheOnsetRamp)
{
    const GeneratedInput in = Make(kInputSine);
    EXPECT_EQ(in.caption, "Sinewave at 1000Hz");
    EXPECT_EQ(in.wave.Length(), 12800);
    EXPECT_DOUBLE_EQ(in.wave.Rate(), 12800.0);
    EXPECT_NEAR(in.wave[144], 10000.0, 1e-6);        // a crest after the ramp
    EXPECT_NEAR(in.wave[16], 1250.0, 1e-6);          // a crest within the ramp: 10000 * 16/128
    EXPECT_NEAR(in.wave[128], 10000.0 * std::sin(128 * 2 * M_PI * 1000 / 12800), 1e-6);  // ramp ends before 128
}

TEST(TarvixGenerators, PulseIsOneSampleAtFive)
{
    const GeneratedInput in = Make(kInputPulse);
    EXPECT_EQ(in.caption, "Pulse");
    for (int i = 1; i <= 12800; ++i) ASSERT_EQ(in.wave[i], i == 5 ? 20000.0 : 0.0) << i;
}

TEST(TarvixGenerators, PulseTrainAndSawtoothFollowTheirPeriod)
{
    struct Case {
        int type, frequency;
        std::vector<double> firstValues;  // samples 1, 2, ...
        const char* caption;
    };
    const Case cases[] = {
        {kInputPulseTrain, 5000, {0, 10000, 0, 10000, 0, 10000}, "Pulse train at 5000Hz"},
        {kInputSawtooth, 3000, {10000, 5000, 0, -5000, 10000, 5000, 0, -5000}, "Sawtooth at 3000Hz"},
        {kInputSawtooth, 100, {10000, 9843.75, 9687.5}, "Sawtooth at 100Hz"},
    };
    for (const Case& c : cases) {
        const GeneratedInput in = Make(c.type, 1000, c.frequency);
        EXPECT_EQ(in.caption, c.caption);
        for (size_t k = 0; k < c.firstValues.size(); ++k)
            EXPECT_NEAR(in.wave[static_cast<int>(k) + 1], c.firstValues[k], 1e-9) << c.caption << " sample " << k + 1;
    }
    const GeneratedInput train = Make(kInputPulseTrain, 1000, 100);
    int pulses = 0;
    for (int i = 1; i <= 12800; ++i)
        if (train.wave[i] != 0.0) {
            EXPECT_EQ(i % 128, 0);
            ++pulses;
        }
    EXPECT_EQ(pulses, 100);
    const GeneratedInput saw = Make(kInputSawtooth, 1000, 100);
    EXPECT_NEAR(saw.wave[128], -9843.75, 1e-6);
    EXPECT_NEAR(saw.wave[129], 10000.0, 1e-9);
}

TEST(TarvixGenerators, WhiteNoiseContinuesItsSequenceAndRampsIn)
{
    RandomSource random;
    GeneratorSettings s;
    s.inputType = kInputWhiteNoise;
    const GeneratedInput first = GenerateInput(s, random);
    const GeneratedInput second = GenerateInput(s, random);
    EXPECT_EQ(first.caption, "White Noise");
    RandomSource fresh;
    const GeneratedInput again = GenerateInput(s, fresh);
    bool differs = false;
    for (int i = 1; i <= 12800; ++i) {
        EXPECT_EQ(first.wave[i], again.wave[i]);  // every run starts the same sequence
        differs = differs || first.wave[i] != second.wave[i];
    }
    EXPECT_TRUE(differs);
    // Draws 41 and 18467 fall outside the unit circle; 6334 and 26500 give the first deviate,
    // ramped in by 1/128.
    EXPECT_NEAR(first.wave[1], -93.16281537726795, 1e-9);
}

TEST(TarvixGenerators, RandomSourceIsTheClassicGenerator)
{
    RandomSource random;
    EXPECT_EQ(random.Next(), 41);
    EXPECT_EQ(random.Next(), 18467);
    EXPECT_EQ(random.Next(), 6334);
}

}  // namespace
}  // namespace tarvix
