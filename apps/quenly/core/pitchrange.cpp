/*
 * Two pure functions that build a usable pitch range, from stored values or from dialog input.
 */
#include "pitchrange.h"

#include <algorithm>
#include <utility>

namespace quenly {

PitchRange sanitizeRange(PitchRange stored) {
  PitchRange r;
  r.lofreq = std::clamp(stored.lofreq, kLoFreqMin, kLoFreqMax);
  r.hifreq = std::clamp(stored.hifreq, kHiFreqMin, kHiFreqMax);
  // The clamps overlap between 100 and 500 Hz, so 400 and 200 both pass them yet arrive here
  // reversed.
  if (r.lofreq >= r.hifreq) {
    r.lofreq = kDefaultLoFreq;
    r.hifreq = kDefaultHiFreq;
  }
  r.logscale = stored.logscale != 0 ? 1 : 0;
  return r;
}

PitchRange applyPreferences(const PitchRange& old, int from, int to, int logscale) {
  PitchRange r = old;
  if (from < to) {
    r.lofreq = from;
    r.hifreq = to;
  } else if (from > to) {
    r.lofreq = to;
    r.hifreq = from;
  }
  r.logscale = logscale;
  return r;
}

}  // namespace quenly
