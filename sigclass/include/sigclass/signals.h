#pragma once
// The signal roles: Signal (a recorded or replayable 16-bit signal, first index 0), Waveform (a
// real time waveform, first index 1), Spectrum (a complex spectrum, first index 0, period = bin
// spacing in hertz) and ComplexWaveform (a complex time waveform, first index 1). Each plots with
// its own default panel title and axis labels wherever the caller passes null.

#include "sigclass/waveclasses.h"

namespace sigclass {

class Signal : public WaveShort {
public:
    Signal(int length, double rate) : WaveShort(length, rate, 0) {}
    Signal(const WaveShort& base) : WaveShort(base) {}  // keeps base's first index
    void Plot(Graph& graph, int panel, const char* title = nullptr, const char* xlabel = nullptr,
              const char* ylabel = nullptr) const override;
};

class Waveform : public WaveDouble {
public:
    Waveform(int length, double rate) : WaveDouble(length, rate, 1) {}
    Waveform(const WaveDouble& base) : WaveDouble(base) {}
    void Plot(Graph& graph, int panel, const char* title = nullptr, const char* xlabel = nullptr,
              const char* ylabel = nullptr) const override;
};

class Spectrum : public WaveComplex {
public:
    Spectrum(int length, double rate) : WaveComplex(length, rate, 0) {}
    Spectrum(const WaveComplex& base) : WaveComplex(base) {}
    // Draws the magnitudes.
    void Plot(Graph& graph, int panel, const char* title = nullptr, const char* xlabel = nullptr,
              const char* ylabel = nullptr) const override;
    // The lower half of the bins: Cut (0, Length () / 2).
    Spectrum Half() const;
};

class ComplexWaveform : public WaveComplex {
public:
    ComplexWaveform(int length, double rate) : WaveComplex(length, rate, 1) {}
    ComplexWaveform(const WaveComplex& base) : WaveComplex(base) {}
    // Draws the real parts.
    void Plot(Graph& graph, int panel, const char* title = nullptr, const char* xlabel = nullptr,
              const char* ylabel = nullptr) const override;
};

Waveform SignalToWaveform(const Signal& s);          // the samples as doubles
Signal WaveformToSignal(const Waveform& w);          // by ToShort
ComplexWaveform WaveformToComplex(const Waveform& w);  // zero imaginary parts
Waveform SpectrumToWaveform(const WaveComplex& s);   // the magnitudes
Waveform ComplexToWaveform(const WaveComplex& c);    // the real parts

}  // namespace sigclass
