/*
 * Gives numbers to the commands, the signal combo, the status panes and the frame timer, so that
 * the code that registers a handler and the code that triggers it agree.
 */
#pragma once
// lamello's command, control and pane ids.

#include "platform/commands.h"

namespace lamello {

constexpr platform::CommandId kCmdPause = 32771;
constexpr platform::CommandId kCmdStart = 32775;
constexpr platform::CommandId kCmdStop = 32776;
constexpr platform::CommandId kComboSignal = 32777;
// The signal ids are not one unbroken run: eight go from 32780 to 32787, but the two sawtooth ids
// are 32797 and 32798. The document therefore maps them to signal types by a table, not by
// subtraction.
constexpr platform::CommandId kCmdSinewave = 32780;
constexpr platform::CommandId kCmdTwoSinewaves = 32781;
constexpr platform::CommandId kCmdWhiteNoise = 32782;
constexpr platform::CommandId kCmdPulse = 32783;
constexpr platform::CommandId kCmdPulseTrain = 32784;
constexpr platform::CommandId kCmdVowelI = 32785;
constexpr platform::CommandId kCmdVowelA = 32786;
constexpr platform::CommandId kCmdSquareWave = 32787;
constexpr platform::CommandId kCmdCochleogram = 32788;
constexpr platform::CommandId kCmdFrequencyUp = 32790;
constexpr platform::CommandId kCmdAmplitudeUp = 32792;
constexpr platform::CommandId kCmdAmplitudeDown = 32793;
constexpr platform::CommandId kCmdFrequencyDown = 32794;
constexpr platform::CommandId kCmdSawtooth = 32797;
constexpr platform::CommandId kCmdSawtoothNoH1 = 32798;
constexpr platform::CommandId kCmdContents = 32799;
constexpr platform::CommandId kCmdConfiguration = 32800;
constexpr platform::CommandId kCmdFilterbankOnly = 32801;

constexpr platform::CommandId kPaneFrequency = 59142;
constexpr platform::CommandId kPaneAmplitude = 59143;
constexpr platform::CommandId kPaneLoudness = 59144;

// Not a command: the view passes it to setTimer and killTimer and compares it in onTimer.
constexpr int kFrameTimer = 1;

}  // namespace lamello
