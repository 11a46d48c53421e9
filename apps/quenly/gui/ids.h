#pragma once
// quenly's command numbers and update hints.

#include <cstdint>

#include "platform/commands.h"

namespace quenly {

constexpr platform::CommandId kCmdStart = 32771;
constexpr platform::CommandId kCmdPause = 32772;
constexpr platform::CommandId kCmdCopyScreen = 32773;  // a prompt in the string table, no command
constexpr platform::CommandId kCmdCopyDisplay = 32774;
constexpr platform::CommandId kCmdTwoTracks = 32775;
constexpr platform::CommandId kCmdShortcuts = 32776;
constexpr platform::CommandId kCmdSwitch = 32777;
constexpr platform::CommandId kCmdPreferences = 32778;

// Document::updateAllViews hint: a new capture buffer is in the document's channel arrays.
constexpr std::intptr_t kHintNewBuffer = 1;

}  // namespace quenly
