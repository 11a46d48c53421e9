#pragma once
// Laryngograph cleaning: a zero-phase fourth-order Butterworth band-pass (40 Hz to 4 kHz, kept
// inside the band the sampling rate allows), then a level normalisation that brings the positive
// excursions of the cycles to a root mean square of about 4096.
//
// Called by analyse() whenever LX is present; fills m_lxf with as many samples as LX. A signal that
// cannot be normalised (constant, or nothing more than 1000 above the mean) comes out all zero.
#include "progress.h"
#include "recording.h"

#include <cstdint>
#include <vector>

namespace vorrel {

constexpr double kLxLowEdge = 40.0;
constexpr double kLxHighEdge = 4000.0;
// The lowest Fx the histograms show: the lower edge, which follows high sampling rates up, never
// passes it, or the fundamental of a low voice would be filtered out and its cycles seen twice.
constexpr double kLxLowEdgeCeiling = 60.0;

struct BandEdges {
    double lower, upper;
};
// The pass band used for a sampling interval (seconds): 40 Hz or 0.001 x Nyquist, whichever is
// higher, up to 60 Hz; 4000 Hz or 0.999 x Nyquist, whichever is lower.
BandEdges lxBandEdges(double frameduration);

// Posts the steps "Filtering Lx - Forwards" and "Filtering Lx - Backwards".
void FilterLx(Recording& r, Progress& progress);
// Reverses n samples in place.
void ReverseSamples(std::int16_t* samples, std::size_t n);
// Steps 7 to 10 of the cleaning: rescale to -30000..30000, then to a positive-excursion RMS of 4096.
void normaliseLx(std::vector<std::int16_t>& x);

}  // namespace vorrel
