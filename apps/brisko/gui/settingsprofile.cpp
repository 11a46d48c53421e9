/*
 * Maps the analysis settings to and from integer keys in one profile section; both directions must
 * use the same key names.
 */
#include "settingsprofile.h"

namespace brisko {

namespace {
const QString kSection = QStringLiteral("Setting");
}

Settings readSettings(const platform::Profile& profile) {
  // A default-constructed Settings supplies the fallback for each missing key.
  const Settings defaults;
  Settings s;
  s.SampleRate = profile.getInt(kSection, "SampleRate", defaults.SampleRate);
  s.FFTSize = profile.getInt(kSection, "FFTSize", defaults.FFTSize);
  s.PreEmp = profile.getInt(kSection, "PreEmp", defaults.PreEmp);
  s.Channels = profile.getInt(kSection, "Channels", defaults.Channels);
  s.DBRange = profile.getInt(kSection, "DBRange", defaults.DBRange);
  s.DType = profile.getInt(kSection, "DType", defaults.DType);
  // Checking comes last, because stored values may be out of range.
  return sanitised(s);
}

// Values are stored as given; range checks happen on reading.
void writeSettings(platform::Profile& profile, const Settings& s) {
  profile.writeInt(kSection, "SampleRate", s.SampleRate);
  profile.writeInt(kSection, "FFTSize", s.FFTSize);
  profile.writeInt(kSection, "PreEmp", s.PreEmp);
  profile.writeInt(kSection, "Channels", s.Channels);
  profile.writeInt(kSection, "DBRange", s.DBRange);
  profile.writeInt(kSection, "DType", s.DType);
}

}  // namespace brisko
