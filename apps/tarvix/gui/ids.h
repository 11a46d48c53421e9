#pragma once
// tarvix's command, status-pane and dialog resource numbers.

namespace tarvix {

// Input menu
constexpr int kCmdInputSine = 32771;
constexpr int kCmdInputPulse = 32772;
constexpr int kCmdInputPulseTrain = 32773;
constexpr int kCmdInputFromFile = 32774;
constexpr int kCmdInputWhiteNoise = 32791;
constexpr int kCmdInputSawtooth = 32793;
// System menu
constexpr int kCmdSystemResonator = 32775;
constexpr int kCmdSystemLowPass = 32776;
constexpr int kCmdSystemBandPass = 32777;
constexpr int kCmdSystemHighPass = 32778;
constexpr int kCmdSystemVocalTract = 32779;
constexpr int kCmdSystemAmplifier = 32796;
constexpr int kCmdSystemUserDesigned = 32801;
// Replay, View, Help, Display
constexpr int kCmdReplayInput = 32789;
constexpr int kCmdReplayOutput = 32790;
constexpr int kCmdViewImpulseResponse = 32795;
constexpr int kCmdHelpContents = 32798;
constexpr int kCmdHelpTutorial = 32799;
constexpr int kCmdSaveAudio = 32800;
// Status panes
constexpr int kPaneInputPeak = 59142;
constexpr int kPaneOutputPeak = 59143;

}  // namespace tarvix
