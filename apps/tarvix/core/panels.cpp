#include "panels.h"

#include <algorithm>
#include <cmath>

#include "sigclass/fft.h"
#include "sigclass/graph.h"
#include "simulation.h"
#include "vek/lines.h"
#include "vek/text.h"

namespace tarvix {

namespace {

double LargestMagnitude(const sigclass::WaveComplex& spectrum)
{
    double m = 0.0;
    for (int k = 0; k < spectrum.Length(); ++k) m = std::max(m, abs(spectrum[k]));
    return m;
}

void ClearLabels(sigclass::Graph& graph)
{
    graph.SetXLabel("");
    graph.SetYLabel("");
}

}  // namespace

int SampleIndexAt(double t, int fs)
{
    const double v = fs * t;
    const double nearest = std::round(v);
    const double whole = std::fabs(v - nearest) < 1e-6 ? nearest : std::trunc(v);
    return static_cast<int>(whole) + 1;
}

sigclass::Spectrum SpectrumOf(const sigclass::Waveform& wave, int n)
{
    sigclass::Waveform part = n > kSpectrumSamples ? sigclass::Waveform(wave.Cut(1, kSpectrumSamples)) : wave;
    return sigclass::FFT(sigclass::WaveformToComplex(part));
}

PanelScales ComputeScales(const PanelData& d, const sigclass::Spectrum& x, const sigclass::Spectrum& y)
{
    PanelScales s;
    s.first = SampleIndexAt(d.displayStart, d.sampleRate);
    s.count = std::max(0, SampleIndexAt(d.displayEnd, d.sampleRate) - s.first);
    const double inMax = PeakOf(d.input, d.numSamples);
    const double outMax = PeakOf(d.output, d.numSamples);
    s.amplitude = inMax > outMax ? inMax : outMax;
    const double inSpec = LargestMagnitude(x) + 3.0;
    const double outSpec = LargestMagnitude(y) + 3.0;
    s.spectrumTop = 20.0 * std::log10(inSpec > outSpec ? inSpec : outSpec);
    s.responseTop = 20.0 * std::log10(LargestMagnitude(d.response) + 3.0);
    return s;
}

void DrawPanels(const PanelData& d, bool print, const std::string& printTitle)
{
    const sigclass::Spectrum x = SpectrumOf(d.input, d.numSamples);
    const sigclass::Spectrum y = SpectrumOf(d.output, d.numSamples);
    const PanelScales s = ComputeScales(d, x, y);
    const double fs = d.sampleRate;
    const double seconds = s.count / fs;
    const double nyquist = d.sampleRate / 2;  // integer division, as the axes are labelled
    // A silent page still gets an amplitude axis.
    const double a = s.amplitude > 0.0 ? s.amplitude : 1.0;

    sigclass::Graph graph(3, 2, d.caption.c_str(), 0);
    graph.Attach(1);
    if (print) {
        const float h = vekcharheight();
        const float w = vekcharwidth();
        const float y0 = 1.22f - 1.5f * 0.75f * h;
        vektext(20, 0.0f, y0, printTitle.c_str());
        const float n = static_cast<float>(std::char_traits<char>::length(kVersionText));
        vektext(20, 1.0f - w * n, y0, kVersionText);
    }

    ClearLabels(graph);
    graph.Axes(0.0, seconds, -a, a, 1);
    sigclass::Waveform(d.input.Cut(s.first, s.count)).Plot(graph, 1, "Input Signal", "Time (s)", "Amp");

    ClearLabels(graph);
    graph.Axes(0.0, nyquist, s.spectrumTop - 50.0, s.spectrumTop, 2);
    x.Half().PlotDb(graph, 2, "Input Spectrum", "Frequency (Hz)", "Mag (dB)");

    if (d.showImpulse) d.impulse.Plot(graph, 3, "Impulse Response", "Time (s)", "Amp");

    graph.SetXLabelSide(64);
    ClearLabels(graph);
    graph.Axes(0.0, nyquist, s.responseTop - 50.0, s.responseTop, 4);
    d.response.PlotDb(graph, 4, "Frequency Response", "Frequency (Hz)", "Mag (dB)");

    ClearLabels(graph);
    graph.Axes(0.0, seconds, -a, a, 5);
    sigclass::Waveform(d.output.Cut(s.first, s.count)).Plot(graph, 5, "Output Signal", "Time (s)", "Amp");

    ClearLabels(graph);
    graph.Axes(0.0, nyquist, s.spectrumTop - 50.0, s.spectrumTop, 6);
    y.Half().PlotDb(graph, 6, "Output Spectrum", "Frequency (Hz)", "Mag (dB)");

    graph.Close();
    vekflush();
}

}  // namespace tarvix
