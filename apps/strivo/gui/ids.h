#pragma once
// strivo's own command ids, status panes and fixed texts.

#include "platform/commands.h"

namespace strivo {

constexpr platform::CommandId kIdStart = 32771;
constexpr platform::CommandId kIdPause = 32772;
constexpr platform::CommandId kIdConfiguration = 32773;
constexpr platform::CommandId kIdHomePage = 32774;
constexpr platform::CommandId kIdRefresh = 32775;
constexpr platform::CommandId kIdMixer = 32776;

// Status panes after the message pane: rate, bandwidth, time per column, range, peak level.
constexpr platform::CommandId kPaneRate = 59142;
constexpr platform::CommandId kPaneBandwidth = 59143;
constexpr platform::CommandId kPaneTime = 59144;
constexpr platform::CommandId kPaneRange = 59145;
constexpr platform::CommandId kPanePeak = 59146;

inline constexpr const char* kCaption = "ORV/Strivo";
inline constexpr const char* kAppName = "strivo";
inline constexpr const char* kHomePage = "https://orvane.example.org/resource/strivo/";
// The recording-volume mixer: the program named by STRIVO_MIXER, else this one.
inline constexpr const char* kDefaultMixer = "pavucontrol";

}  // namespace strivo
