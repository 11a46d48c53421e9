#pragma once
// The input signals of the workbench: sine, pulse, pulse train, sawtooth and white noise, each
// with its description. Pure functions of their settings (and the random source for the noise).

#include <string>

#include "randomsource.h"
#include "sigclass/signals.h"

namespace tarvix {

// Input types as the document numbers them.
enum InputType { kInputSine = 1, kInputPulse, kInputPulseTrain, kInputSawtooth, kInputWhiteNoise, kInputFile };

struct GeneratorSettings {
    int inputType = kInputSine;
    int numSamples = 12800;
    int sampleRate = 12800;
    int sineFreq = 1000;
    int repetitionFreq = 100;  // at least 1
};

struct GeneratedInput {
    sigclass::Waveform wave;  // samples 1 .. numSamples at sampleRate
    std::string caption;      // "Sinewave at 1000Hz" and the like
};

// Builds the input of settings.inputType (kInputFile: an all-zero waveform and no caption; the
// caller keeps its file input instead).
GeneratedInput GenerateInput(const GeneratorSettings& settings, RandomSource& random);

// The 10 ms linear fade-in of the sine and the noise: samples 1 .. fs/100 - 1 times i*100/fs.
void ApplyOnsetRamp(sigclass::Waveform& wave, int sampleRate);

}  // namespace tarvix
