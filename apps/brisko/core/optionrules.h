#pragma once
// The Options command's arithmetic, apart from the dialog that shows it: how the settings fill the
// dialog's fields, and how the fields the user confirmed become settings again.
//
// Lifecycle: the document's Options handler calls optionFieldsFor() before it opens the dialog and
// applyOptionFields() when the dialog ends with OK.

#include <string>

#include "settings.h"

namespace brisko {

// The dialog's fields, as texts where the dialog edits texts.
struct OptionFields {
  int channel = ChannelLeft;        // 1 left, 2 right, 3 both
  std::string maxFrequency;         // Hz, half the sample rate
  std::string frameRate;            // buffers per second
  bool preEmphasis = false;
  std::string range;                // dB
  std::string graph = "Spectrum";   // one of graphNames()
};

// The "Graph" list, indexed by DisplayType.
const char* const* graphNames();
constexpr int kGraphCount = 5;

OptionFields optionFieldsFor(const Settings& s);

// New settings from confirmed fields. Texts are read like the C library's atoi (leading blanks, a
// sign, digits; anything else ends the number; no number is 0), saturating instead of overflowing,
// and then brought into range: SampleRate 8000..44100, frame rate 1..50, FFTSize the power of two
// nearest SampleRate / frame rate within 128..16384, DBRange 10..100. A graph text that is not one
// of the first four names selects the Auditory Filterbank.
Settings applyOptionFields(const OptionFields& f, Settings s);

// atoi-style reading that saturates at the limits of int.
int leadingInteger(const std::string& text);

}  // namespace brisko
