/*
 * The frame's menu and prompts name these commands, and its idle update and status pane meet
 * through the last id, so values must stay distinct.
 */
#pragma once
// cuevane's own command and status-pane ids.

#include "platform/commands.h"

namespace cuevane {

constexpr platform::CommandId kCmdPlay = 32771;
constexpr platform::CommandId kCmdStop = 32772;
constexpr platform::CommandId kCmdPause = 32775;
constexpr platform::CommandId kCmdOpenIndex = 32777;
constexpr platform::CommandId kCmdRewind = 32778;
constexpr platform::CommandId kCmdFastForward = 32779;
constexpr platform::CommandId kPaneReplayTime = 59143;

}  // namespace cuevane
