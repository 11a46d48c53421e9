#pragma once
// The pitch range and axis style shared by the preferences, the tracker and the pitch view, with
// the rules that keep them usable: values read from the profile are brought into the ranges the
// preferences dialog accepts (the tracker divides by them and the axis takes their logarithm), and
// the dialog's OK orders or refuses a range.
//
// Plain values, no window; any thread.

namespace quenly {

struct PitchRange {
  int lofreq = 50;    // bottom of the displayed range, Hz
  int hifreq = 375;   // top of the displayed range, Hz
  int logscale = 0;   // 0 linear axis in Hz, 1 logarithmic axis
};

// The ranges of the preferences dialog's fields.
constexpr int kLoFreqMin = 30, kLoFreqMax = 500;
constexpr int kHiFreqMin = 100, kHiFreqMax = 1000;
// The range of a first start, and the fallback for a stored range that is empty or upside down.
constexpr int kDefaultLoFreq = 50, kDefaultHiFreq = 375;

// A range as read from the profile, made safe: both ends clamped to the dialog's ranges, the
// defaults when the bottom is not below the top, the axis style 0 or 1.
PitchRange sanitizeRange(PitchRange stored);

// The range after OK in the preferences dialog with `from`, `to` and `logscale` (the fields already
// validated): from < to is taken, from > to is taken exchanged, equal ends keep the old range; the
// axis style is taken in every case.
PitchRange applyPreferences(const PitchRange& old, int from, int to, int logscale);

}  // namespace quenly
