/*
 * Converts settings to dialog texts and back, forcing typed numbers into range. The round trip can
 * change values: 11025 Hz shows as 5512 and returns as 11024.
 */
#include "optionrules.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace brisko {

namespace {
const char* const kGraphNames[kGraphCount] = {"Spectrum", "Cepstrum", "Smoothed Spectrum", "Filterbank",
                                              "Auditory Filterbank"};
}

const char* const* graphNames() { return kGraphNames; }

// "12.5" gives 12, and "abc" or "+-5" gives 0. Capping at INT_MAX + 1 after each digit stops long
// inputs from overflowing, and the extra 1 lets "-2147483648" through exactly.
int leadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL + INT_MAX);
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

OptionFields optionFieldsFor(const Settings& s) {
  OptionFields f;
  f.channel = s.Channels;
  f.maxFrequency = std::to_string(s.SampleRate / 2);
  f.frameRate = std::to_string(static_cast<int>(static_cast<double>(s.SampleRate) / s.FFTSize + 0.5));
  f.range = std::to_string(s.DBRange);
  f.preEmphasis = s.PreEmp != 0;
  f.graph = kGraphNames[std::clamp(s.DType, 0, kGraphCount - 1)];
  return f;
}

Settings applyOptionFields(const OptionFields& f, Settings s) {
  // The channel is copied unchecked, so the caller must supply 1 to 3.
  s.Channels = f.channel;
  s.SampleRate = static_cast<int>(
      std::clamp<long long>(2LL * leadingInteger(f.maxFrequency), kMinSampleRate, kMaxSampleRate));
  // The lower limit of 1 prevents a division by zero below. SampleRate must already be set: 11025
  // / 11 gives 1002, hence FFTSize 1024.
  const int frameRate = std::clamp(leadingInteger(f.frameRate), 1, 50);
  s.FFTSize = nearestFftSize(s.SampleRate / frameRate);
  s.PreEmp = f.preEmphasis ? 1 : 0;
  s.DBRange = std::clamp(leadingInteger(f.range), kMinDbRange, kMaxDbRange);
  s.DType = AuditoryFilterbank;
  for (int t = 0; t < AuditoryFilterbank; ++t)
    if (f.graph == kGraphNames[t]) s.DType = t;
  return s;
}

}  // namespace brisko
