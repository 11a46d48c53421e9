#pragma once
// The histogram scales: Fx logarithmic from 60 to 600 Hz, jitter and shimmer linear from -50 % to
// +50 %, each in `nbins` bins. A bin index outside 0 .. nbins-1 (returned as -1 for values that
// cannot be placed at all, such as a zero or infinite frequency) is counted nowhere.
//
// Fx bin i holds the frequencies from BinFrequency(i, 0) up to (not including) BinFrequency(i, 1),
// so the bins tile 60 .. 600 Hz exactly as the axis, the exported frequencies, the mode and the
// percentiles read them. Percentage bins (jitter, shimmer, closed quotient) are centred on whole
// multiples of 100 / nbins: bin i of a jitter holds -50 + (i - 1/2) x 100 / nbins up to -50 + (i + 1/2) x 100 / nbins, so a steady
// voice (jitter 0) sits in the middle of its bin; PercentBinStart gives where such a bin begins.
namespace vorrel {

// Bin of a frequency: floor((ln f - ln 60) / (ln 600 - ln 60) x nbins).
int FxBin(double f, int nbins);
// Frequency at a fraction of bin i: 0 the lower edge, 0.5 the midpoint, 1 the upper edge.
double BinFrequency(int i, double frac, int nbins);
// Bin of a percentage: floor((x + 50) x 0.01 x nbins + 0.5), so bin i is centred on
// -50 + i x 100 / nbins.
int JitterBin(double x, int nbins);
// Start of the first of nbins percentage bins centred on scaleStart + i x 100 / nbins.
inline double PercentBinStart(double scaleStart, int nbins) { return scaleStart - 50.0 / nbins; }
// True when the previous or the next Fx lies within 10 % of the current one (bounds included).
bool IsRegular(double prev, double cur, double next);

inline bool validBin(int i, int nbins) { return i >= 0 && i < nbins; }

}  // namespace vorrel
