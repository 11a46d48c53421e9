#pragma once
// Passing the workbench's input through its current linear system: designing the system from
// its settings, its 500-point frequency response, the output, the impulse response, the peaks and
// the description of the system.
//
// Lifecycle: stateless; every call designs the system afresh with a cleared state and processes
// the whole input from its first sample.

#include <string>

#include "sigclass/signals.h"

namespace tarvix {

// System types as the document numbers them.
enum SystemType {
    kSystemAmplifier = 1,
    kSystemResonator,
    kSystemLowPass,
    kSystemBandPass,
    kSystemHighPass,
    kSystemVocalTract,
    kSystemUserDesigned
};

struct SystemSettings {
    int systemType = kSystemResonator;
    int gainDb = 0;
    int resonatorFreq = 1000;
    int resonatorBandwidth = 100;
    int lowCutoff = 500;
    int highCutoff = 2000;
    int formant1 = 500;
    int formant2 = 1500;
    int formant3 = 2500;
    double xCoef[4] = {1.0, 0.0, 0.0, 0.0};
    double yCoef[3] = {0.0, 0.0, 0.0};
};

// Output values of every designed system (all but the amplifier) are held within +-kOutputLimit:
// an unstable design, the user's or one whose cut-off the sampling rate cannot hold, stays at the
// limit instead of running off to infinity.
constexpr double kOutputLimit = 1000000.0;

struct SimulationResult {
    sigclass::Spectrum response{500, 1.0};  // bin i: the response at i * fs / 1000 Hz
    sigclass::Waveform output{1, 1.0};
    sigclass::Waveform impulse{1, 1.0};
    double inputPeak = 0.0;
    double outputPeak = 0.0;
    std::string description;  // " thru Resonator(1000Hz,100Hz)" and the like
    // Some output or impulse-response value was held at the limit.
    bool limited = false;
};

// numSamples samples of `input` (from index 1) at sampleRate through the system.
SimulationResult Simulate(const SystemSettings& system, const sigclass::Waveform& input, int numSamples,
                          int sampleRate);

// One term of the user system's description: "" for 0, the name for 1 (first) or "+name",
// "-name" for -1, else "%g*name" (negative or first) or "+%g*name".
std::string FormatTerm(double coefficient, const std::string& name, bool first);

// " thru User System(y[n]=...)" with the terms of the non-zero coefficients.
std::string UserSystemDescription(const double xCoef[4], const double yCoef[3]);

// The largest magnitude of samples 1 .. n (0 when n is 0).
double PeakOf(const sigclass::WaveDouble& wave, int n);

// The largest peak the status panes show; larger (and non-finite) peaks are not numbers a reader
// can use, and the panes are sized for this many digits.
constexpr double kLargestPeakShown = 9999999999.0;
// "<name> Peak=%d" with the peak truncated toward zero and held within +-kLargestPeakShown; 0 for
// a peak that is not a number.
std::string PeakPaneText(const char* name, double peak);

}  // namespace tarvix
