#include "mainframe.h"

#include "ids.h"
#include "simulation.h"

namespace tarvix {

bool CMainFrame::onCreate()
{
    using namespace platform;
    setAddToTitle(false);
    setMenu({
        {"&Display", cmd::FileNew, "&New\tCtrl+N"},
        {"&Display", kCmdSaveAudio, "&Save Audio"},
        {"&Display", 0, {}},
        {"&Display", cmd::FilePrint, "&Print...\tCtrl+P"},
        {"&Display", cmd::FilePrintPreview, "Print Pre&view"},
        {"&Display", cmd::FilePrintSetup, "P&rint Setup..."},
        {"&Display", 0, {}},
        {"&Display", cmd::AppExit, "E&xit"},
        {"&Input", kCmdInputSine, "&Sine"},
        {"&Input", kCmdInputPulse, "&Pulse"},
        {"&Input", kCmdInputPulseTrain, "Pulse &Train"},
        {"&Input", kCmdInputSawtooth, "S&awtooth"},
        {"&Input", kCmdInputWhiteNoise, "White &Noise"},
        {"&Input", kCmdInputFromFile, "From &File ..."},
        {"&System", kCmdSystemAmplifier, "&Amplifier"},
        {"&System", kCmdSystemResonator, "&Resonator"},
        {"&System", kCmdSystemLowPass, "&Low-pass Filter"},
        {"&System", kCmdSystemBandPass, "&Band-pass Filter"},
        {"&System", kCmdSystemHighPass, "&High-pass Filter"},
        {"&System", kCmdSystemVocalTract, "&Vocal Tract"},
        {"&System", kCmdSystemUserDesigned, "User &Designed"},
        {"&Replay", kCmdReplayInput, "&Input"},
        {"&Replay", kCmdReplayOutput, "&Output"},
        {"&View", kCmdViewImpulseResponse, "&Impulse Response"},
        {"&View", 0, {}},
        {"&View", cmd::ViewToolbar, "&Toolbar"},
        {"&View", cmd::ViewStatusBar, "&Status Bar"},
        {"&Help", kCmdHelpContents, "&Help"},
        {"&Help", kCmdHelpTutorial, "&Tutorial"},
        {"&Help", 0, {}},
        {"&Help", cmd::AppAbout, "&About Tarvix..."},
    });
    setCommandPrompts({
        {cmd::FileNew, "Create a new document\nNew"},
        {kCmdSaveAudio, "Save Output Audio\nSave Audio"},
        {cmd::FilePrint, "Print the active document\nPrint"},
        {cmd::FilePrintPreview, "Display full pages\nPrint Preview"},
        {cmd::FilePrintSetup, "Change the printer and printing options\nPrint Setup"},
        {cmd::AppExit, "Quit the application; prompts to save documents\nExit"},
        {kCmdInputSine, "Select Sinewave Input\nSinewave Input"},
        {kCmdInputPulse, "Select Pulse Input\nPulse Input"},
        {kCmdInputPulseTrain, "Select Pulse Train Input\nPulse Train Input"},
        {kCmdInputSawtooth, "Select Sawtooth Input\nSawtooth Input"},
        {kCmdInputWhiteNoise, "Select White Noise Input\nWhite Noise Input"},
        {kCmdInputFromFile, "Select Audio File Input\nAudio File Input"},
        {kCmdSystemAmplifier, "Select Amplifier/Attenuator System\nAmplifier"},
        {kCmdSystemResonator, "Select Resonator System\nResonator"},
        {kCmdSystemLowPass, "Select Low-Pass Filter System\nLow-pass"},
        {kCmdSystemBandPass, "Select Band-pass Filter System\nBand-pass"},
        {kCmdSystemHighPass, "Select High-pass Filter System\nHigh-pass"},
        {kCmdSystemVocalTract, "Select Vocal Tract System\nVocal Tract"},
        {kCmdSystemUserDesigned, "User Designed System\nDesigned"},
        {kCmdReplayInput, "Replay Input Signal\nInput"},
        {kCmdReplayOutput, "Replay Output Signal\nOutput"},
        {kCmdViewImpulseResponse, "View Impulse Response\nImpulse Response"},
        {cmd::ViewToolbar, "Show or hide the toolbar\nToggle ToolBar"},
        {cmd::ViewStatusBar, "Show or hide the status bar\nToggle StatusBar"},
        {kCmdHelpContents, "Show Help\nHelp"},
        {kCmdHelpTutorial, "Show Tutorial\nTutorial"},
        {cmd::AppAbout, "Display program information, version number and copyright\nAbout"},
    });
    // The document has no file form, so Open and Save are not offered.
    setAccelerators({
        {"Ctrl+N", cmd::FileNew},       {"Ctrl+P", cmd::FilePrint},       {"Ctrl+Z", cmd::EditUndo},
        {"Ctrl+X", cmd::EditCut},       {"Ctrl+C", cmd::EditCopy},        {"Ctrl+V", cmd::EditPaste},
        {"Alt+Backspace", cmd::EditUndo}, {"Shift+Delete", cmd::EditCut}, {"Ctrl+Insert", cmd::EditCopy},
        {"Shift+Insert", cmd::EditPaste}, {"F6", cmd::NextPane},          {"Shift+F6", cmd::PrevPane},
    });
    if (!setToolBar({
            {cmd::FileNew, "New"},
            {0},
            {cmd::FilePrint, "Print"},
            {0},
            {kCmdInputSine, "Sin"},
            {kCmdInputPulse, "Pls"},
            {kCmdInputPulseTrain, "Trn"},
            {kCmdInputSawtooth, "Saw"},
            {kCmdInputWhiteNoise, "Nse"},
            {kCmdInputFromFile, "File"},
            {0},
            {kCmdSystemAmplifier, "Amp"},
            {kCmdSystemResonator, "Res"},
            {kCmdSystemLowPass, "LP"},
            {kCmdSystemBandPass, "BP"},
            {kCmdSystemHighPass, "HP"},
            {kCmdSystemVocalTract, "VT"},
        }))
        return false;
    // Room for the longest peak the panes show.
    setStatusPanes({{kPaneInputPeak, QString::fromStdString(PeakPaneText("Input", kLargestPeakShown))},
                    {kPaneOutputPeak, QString::fromStdString(PeakPaneText("Output", kLargestPeakShown))}});
    return true;
}

}  // namespace tarvix
