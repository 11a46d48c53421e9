#pragma once
// The Fx crossplot: counts of each period's Fx bin against the previous period's, as a grey-level
// image (logarithmic in the count) of m_nbins x m_nbins bytes, previous period along x.
//
// Called by the view each time it draws the crossplot, with the drawing device's grey levels.
#include "recording.h"

namespace vorrel {

void CalcCrossplot(Recording& r, int levels);

}  // namespace vorrel
