#pragma once
// brisko's command and status-pane numbers.

#include "platform/commands.h"

namespace brisko {

constexpr platform::CommandId kCmdStart = 32771;
constexpr platform::CommandId kCmdPause = 32773;
constexpr platform::CommandId kCmdOptions = 32774;

// Status-bar readout panes, in their order on the bar.
constexpr platform::CommandId kPaneFrequency = 59142;
constexpr platform::CommandId kPaneLevel = 59144;
constexpr platform::CommandId kPaneTime = 59145;
constexpr platform::CommandId kPaneRms = 59143;

}  // namespace brisko
