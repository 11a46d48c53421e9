#include "generators.h"

#include <cmath>
#include <numbers>

#include "textformat.h"

namespace tarvix {

namespace {

void Sine(sigclass::Waveform& x, int n, double w)
{
    for (int i = 1; i <= n; ++i) x[i] = 10000.0 * std::sin(i * w);
}

void PulseTrain(sigclass::Waveform& x, int n, int period)
{
    if (period <= 0) return;  // a repetition above the sample rate leaves no pulse
    for (int i = period; i <= n; i += period) x[i] = 10000.0;
}

void Sawtooth(sigclass::Waveform& x, int n, int period)
{
    const double d = 2.0 / period;
    double v = 1.0;
    for (int i = 1; i <= n; ++i) {
        x[i] = 10000.0 * v;
        v -= d;
        if (v <= -0.999) v = 1.0;
    }
}

// Polar method; only the first of the two deviates is used.
void WhiteNoise(sigclass::Waveform& x, int n, RandomSource& random)
{
    for (int i = 1; i <= n; ++i) {
        double u1, s;
        do {
            u1 = (random.Next() % 20000) * 0.0001 - 1.0;
            const double u2 = (random.Next() % 20000) * 0.0001 - 1.0;
            s = u1 * u1 + u2 * u2;
        } while (s == 0.0 || s >= 1.0);
        x[i] = 10000.0 * u1 * std::sqrt(-2.0 * std::log(s) / s);
    }
}

}  // namespace

void ApplyOnsetRamp(sigclass::Waveform& wave, int sampleRate)
{
    const int ramp = sampleRate / 100;
    for (int i = 1; i < ramp; ++i) wave[i] *= i * 100.0 / sampleRate;
}

GeneratedInput GenerateInput(const GeneratorSettings& s, RandomSource& random)
{
    GeneratedInput in{sigclass::Waveform(s.numSamples, s.sampleRate), {}};
    const int n = s.numSamples;
    const double w = 2.0 * std::numbers::pi * s.sineFreq / s.sampleRate;
    const int period = s.repetitionFreq > 0 ? s.sampleRate / s.repetitionFreq : 0;
    switch (s.inputType) {
    case kInputSine:
        Sine(in.wave, n, w);
        ApplyOnsetRamp(in.wave, s.sampleRate);
        in.caption = Format("Sinewave at %dHz", s.sineFreq);
        break;
    case kInputPulse:
        in.wave[5] = 20000.0;
        in.caption = "Pulse";
        break;
    case kInputPulseTrain:
        PulseTrain(in.wave, n, period);
        in.caption = Format("Pulse train at %dHz", s.repetitionFreq);
        break;
    case kInputSawtooth:
        if (period > 0) Sawtooth(in.wave, n, period);
        in.caption = Format("Sawtooth at %dHz", s.repetitionFreq);
        break;
    case kInputWhiteNoise:
        WhiteNoise(in.wave, n, random);
        ApplyOnsetRamp(in.wave, s.sampleRate);
        in.caption = "White Noise";
        break;
    default:
        break;
    }
    return in;
}

}  // namespace tarvix
