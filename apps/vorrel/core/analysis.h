#pragma once
// The analysis driver: after every successful open it filters LX, extracts the periods when the
// file brought none, sizes the histograms by the number of periods and computes every measure
// (Dx1, Dx2, jitter, shimmer with SP, closed quotient with LX). The crossplot and phonetogram are
// left to the view.
//
// Steps posted to the progress: with LX "Filtering Lx - Forwards", "Filtering Lx - Backwards";
// without TX "Calculating Tx"; then "Calculating Dx1", "Calculating Dx2", "Calculating Jitter";
// with SP "Calculating Shimmer"; with LX "Calculating CQ". The total announced is 3, plus 1 with
// SP, plus 2 with LX (a progress display holds at full for any steps beyond it).
#include "progress.h"
#include "recording.h"

namespace vorrel {

// Histogram bins for n periods: n / 10, within 10 .. 128.
int binsForPeriods(int n);
// Needs LX or TX present; sets m_analysed at the end. False when the memory left cannot hold the
// analysis of this recording; m_analysed stays false then.
bool analyse(Recording& r, Progress& progress);
// True when the largest Dx1 bin is too small for the panels to mean anything.
bool noVoicedSpeech(const Recording& r);

}  // namespace vorrel
