#pragma once
// Closed quotient: the share of each period during which the unfiltered laryngograph signal lies
// above a threshold line drawn half-way between the cycle's baseline and its peaks; with its
// histogram Qx (0 .. 100 % in m_nbins bins) and its time-weighted mean and standard deviation.
//
// Called by analyse() after the Fx histograms when LX is present.
#include "recording.h"

namespace vorrel {

// t0 plus the closed duration of the period from t0 to t1 (seconds from the start of the TX track).
double ClosedEnd(const Recording& r, double t0, double t1);
void CalcCQ(Recording& r);
// The Qx histogram and the closed-quotient mean and spread from m_closed (CalcCQ's last step):
// quotients in the first and last bins are not counted.
void CalcQx(Recording& r);

}  // namespace vorrel
