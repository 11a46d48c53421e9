#pragma once
// The three array classes: WaveShort (16-bit samples), WaveDouble (real samples) and
// WaveComplex (Complex samples), with their conversions and plots. See wave.h for the shared
// operations and lifecycle.

#include <cstdint>

#include "sigclass/complex.h"
#include "sigclass/wave.h"

namespace sigclass {

class WaveDouble;
class WaveComplex;

class WaveShort : public WaveArray<std::int16_t, WaveShort> {
public:
    WaveShort(int length, double rate, int first) : WaveArray(length, rate, first) {}

    WaveDouble ToDouble() const;
    WaveComplex ToComplex() const;  // imaginary parts 0

    // The min/max envelope of the samples in groups of length / 3000 + 1 samples.
    void Plot(Graph& graph, int panel, const char* title, const char* xlabel,
              const char* ylabel) const override;

    // After a recording into Data(): the samples stored and the rate they were taken at.
    void SetRecorded(int newLength, double rate) { SetFilled(newLength, rate); }
};

class WaveDouble : public WaveArray<double, WaveDouble> {
public:
    WaveDouble(int length, double rate, int first) : WaveArray(length, rate, first) {}

    // Each value truncated toward zero; the low 16 bits of that integer form the sample
    // (40000.0 becomes -25536). Values that are not numbers become 0.
    WaveShort ToShort() const;
    WaveComplex ToComplex() const;  // imaginary parts 0

    // The samples against time from 0 in steps of the sample period.
    void Plot(Graph& graph, int panel, const char* title, const char* xlabel,
              const char* ylabel) const override;
};

class WaveComplex : public WaveArray<Complex, WaveComplex> {
public:
    WaveComplex(int length, double rate, int first) : WaveArray(length, rate, first) {}

    WaveDouble Real() const;
    WaveDouble Imag() const;
    WaveDouble Mag() const;
    // arg where the magnitude is at least 1e-6, else 0.
    WaveDouble Phase() const;

    // Draws the magnitudes.
    void Plot(Graph& graph, int panel, const char* title, const char* xlabel,
              const char* ylabel) const override;
    void PlotReal(Graph& graph, int panel, const char* title, const char* xlabel, const char* ylabel) const;
    void PlotImag(Graph& graph, int panel, const char* title, const char* xlabel, const char* ylabel) const;
    void PlotMag(Graph& graph, int panel, const char* title, const char* xlabel, const char* ylabel) const;
    void PlotPhase(Graph& graph, int panel, const char* title, const char* xlabel, const char* ylabel) const;
    // 20 log10 of each magnitude above 0.00001, -100 for the others.
    void PlotDb(Graph& graph, int panel, const char* title, const char* xlabel, const char* ylabel) const;
};

}  // namespace sigclass
