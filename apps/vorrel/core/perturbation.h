#pragma once
// Jitter and shimmer: how much each period's length (jitter) and its speech peak-to-peak amplitude
// (shimmer) differ from the mean of its five-period neighbourhood, as time-weighted histograms on
// -50 .. +50 % with the mean absolute value. Periods of 25 ms and longer are pauses: never a centre,
// and inside a window they count as the centre period.
//
// Called by analyse() after CalcDx1 (m_nbins and the TX track set); CalcShimmer only with SP.
#include "recording.h"

#include <cstdint>

namespace vorrel {

void CalcJitter(Recording& r);
void CalcShimmer(Recording& r);
// Peak-to-peak SP amplitude between TX frame positions a and b (from the start of the TX track):
// largest sample (at least 1) less smallest (at most 0); 1 for an empty span.
int PeakToPeak(const Recording& r, std::int64_t a, std::int64_t b);
// Periods of this many TX frames or more are pauses.
int pauseLimit(double dt);

}  // namespace vorrel
