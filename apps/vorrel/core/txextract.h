#pragma once
// Period extraction from the filtered laryngograph signal: a peak tracker that decays to 0.7 of
// its value in 2.5 ms; where the rising signal crosses it (and the signal exceeds 1500), a cycle
// starts. The periods between starts are stored as a new TX track in whole microseconds, the first
// one running from the start of the signal.
//
// Called by analyse() when LX is present and the file brought no TX, after FilterLx.
#include "recording.h"

namespace vorrel {

constexpr double kTrackerDecayTime = 0.0025;
constexpr double kTrackerFloor = 750;
constexpr double kCrossingThreshold = 1500;
constexpr double kHighestFx = 600;

void ExtractTx(Recording& r);

}  // namespace vorrel
