#pragma once
// Fx distributions weighted by time. Dx1 counts every period, Dx2 only the regular ones (whose
// previous or next period has nearly the same Fx); the Fx mean, spread, skew, kurtosis and the
// percentiles come from Dx2, the mode from Dx1.
//
// Called by analyse() after the periods are known: CalcDx1 first (it sets m_maxbin), then CalcDx2.
// T[k] are periods in TX frames of dt seconds.
#include "recording.h"

#include <cstdint>
#include <vector>

namespace vorrel {

void CalcDx1(Recording& r, const std::vector<std::int32_t>& T, double dt);
void CalcDx2(Recording& r, const std::vector<std::int32_t>& T, double dt);
// Midpoint of the first largest Dx1 bin, Hz.
double FxMode(const Recording& r);
// The frequency below which p percent of the regular time lies, Hz.
double FxPercentile(const Recording& r, double p);

}  // namespace vorrel
