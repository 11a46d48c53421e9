#pragma once
// The histogram scales: Fx logarithmic from 60 to 600 Hz, jitter and shimmer linear from -50 % to
// +50 %, each in `nbins` bins. A bin index outside 0 .. nbins-1 (returned as -1 for values that
// cannot be placed at all, such as a zero or infinite frequency) is counted nowhere.
namespace vorrel {

// Bin of a frequency: trunc((ln f - ln 60) / (ln 600 - ln 60) x nbins + 0.5).
int FxBin(double f, int nbins);
// Frequency at a fraction of bin i: 0 the lower edge, 0.5 the midpoint, 1 the upper edge.
double BinFrequency(int i, double frac, int nbins);
// Bin of a percentage: trunc((x + 50) x 0.01 x nbins + 0.5).
int JitterBin(double x, int nbins);
// True when the previous or the next Fx lies within 10 % of the current one (bounds included).
bool IsRegular(double prev, double cur, double next);

inline bool validBin(int i, int nbins) { return i >= 0 && i < nbins; }

}  // namespace vorrel
