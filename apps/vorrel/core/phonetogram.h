#pragma once
// The phonetogram: time spent at each Fx bin and whole-decibel speech energy, as a grey-level image
// of m_nbins rows of 50 levels (the top occupied level 47 above the window's bottom), with the
// principal-axis ellipse of the distribution (x in Hz, y in window levels).
//
// Called by the view each time it draws the phonetogram, with the drawing device's grey levels.
// Without SP the image stays empty and there is no ellipse.
#include "recording.h"

namespace vorrel {

void CalcPhonetogram(Recording& r, int levels);

}  // namespace vorrel
