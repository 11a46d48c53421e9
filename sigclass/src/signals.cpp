// The signal roles: default plot texts and the free conversions.

#include "sigclass/signals.h"

namespace sigclass {

namespace {

const char* Or(const char* text, const char* fallback) { return text ? text : fallback; }

}  // namespace

void Signal::Plot(Graph& graph, int panel, const char* title, const char* xlabel, const char* ylabel) const {
    WaveShort::Plot(graph, panel, Or(title, "Signal"), Or(xlabel, "Time (s)"), Or(ylabel, "Amp"));
}

void Waveform::Plot(Graph& graph, int panel, const char* title, const char* xlabel, const char* ylabel) const {
    WaveDouble::Plot(graph, panel, Or(title, "Waveform"), Or(xlabel, "Time (s)"), Or(ylabel, "Amp (V)"));
}

void Spectrum::Plot(Graph& graph, int panel, const char* title, const char* xlabel, const char* ylabel) const {
    PlotMag(graph, panel, Or(title, "Spectrum"), Or(xlabel, "Freq (Hz)"), Or(ylabel, "Magnitude"));
}

Spectrum Spectrum::Half() const { return Spectrum(Cut(0, Length() / 2)); }

void ComplexWaveform::Plot(Graph& graph, int panel, const char* title, const char* xlabel,
                           const char* ylabel) const {
    PlotReal(graph, panel, Or(title, "Waveform"), Or(xlabel, "Time (s)"), Or(ylabel, "Real"));
}

Waveform SignalToWaveform(const Signal& s) { return Waveform(s.ToDouble()); }
Signal WaveformToSignal(const Waveform& w) { return Signal(w.ToShort()); }
ComplexWaveform WaveformToComplex(const Waveform& w) { return ComplexWaveform(w.ToComplex()); }
Waveform SpectrumToWaveform(const WaveComplex& s) { return Waveform(s.Mag()); }
Waveform ComplexToWaveform(const WaveComplex& c) { return Waveform(c.Real()); }

}  // namespace sigclass
