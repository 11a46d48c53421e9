#pragma once
// The profile section "Setting": brisko's analysis settings, read at start-up and written at exit.

#include "platform/profile.h"
#include "settings.h"

namespace brisko {

// Reads the six values (defaults for missing keys) and brings them into the Options ranges.
Settings readSettings(const platform::Profile& profile);
void writeSettings(platform::Profile& profile, const Settings& s);

}  // namespace brisko
