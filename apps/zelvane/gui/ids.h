#pragma once
// zelvane's own command ids and fixed texts.

#include "platform/commands.h"

namespace zelvane {

constexpr platform::CommandId kIdStart = 32771;
constexpr platform::CommandId kIdFullScreen = 32772;

inline constexpr const char* kCaption = "Audio Waterfall";
inline constexpr const char* kAppName = "zelvane";

}  // namespace zelvane
