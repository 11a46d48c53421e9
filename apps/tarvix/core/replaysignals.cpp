#include "replaysignals.h"

#include "simulation.h"
#include "wavwriter.h"

namespace tarvix {

sigclass::Signal ScaledForReplay(const sigclass::Waveform& wave, int n, double peak)
{
    sigclass::Signal s(n, wave.Rate());
    const double scale = peak != 0.0 ? 32000.0 / peak : 0.0;
    for (int i = 0; i < n; ++i) s[i] = ScaledSample(wave[i + 1], scale);
    return s;
}

sigclass::Signal InputForClick(const sigclass::Waveform& input, int n)
{
    sigclass::Signal s(n, input.Rate());
    for (int i = 0; i < n; ++i) s[i] = ScaledSample(input[i + 1], 1.0);
    return s;
}

sigclass::Signal OutputForClick(const sigclass::Waveform& output, int n)
{
    const double peak = PeakOf(output, n);
    const double scale = peak > 32767.0 ? 32000.0 / peak : 1.0;
    sigclass::Signal s(n, output.Rate());
    for (int i = 0; i < n; ++i) s[i] = ScaledSample(output[i + 1], scale);
    return s;
}

}  // namespace tarvix
