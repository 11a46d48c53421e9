/*
 * Assembles the main window's command surface and links the signal combo and the status panes to
 * the document behind the active view. The constructor registers the pane updaters, which look the
 * document up afresh at each update and so keep no pointer to it. onCreate then builds the menus,
 * prompts, keys, toolbar, combo and panes. A pick in the combo travels as text: OnSignalSelected
 * reads it and passes it to the document by name. With no view or document, updates and picks
 * change nothing.
 */
#include "mainframe.h"

#include <QToolBar>

#include <cstdio>

#include "document.h"
#include "ids.h"
#include "lamelloview.h"

namespace lamello {

namespace {
// These texts double as keys: a pick is handed to SelectSignalByName word for word, so a changed
// spelling here has to be matched there.
const char* const kComboTexts[] = {"Pulse",         "Pulse Train", "Sinewave",  "Square Wave", "Two Sinewaves",
                                   "White Noise",   "[i] Vowel",   "[a] Vowel", "Sawtooth",    "Sawtooth (no H1)"};

// The pattern must hold exactly one floating-point conversion, since a double is passed. Results
// longer than 63 characters are cut off.
QString format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return QString::fromLatin1(text);
}
}  // namespace

// Registers handlers only; the panes themselves are created later, in onCreate.
CMainFrame::CMainFrame() {
  // Each pane shows a readout of the active view's document; with no view it stays as it is.
  const auto addPane = [this](platform::CommandId id, QString (*text)(const CLamelloDoc&)) {
    // The handler outlives this constructor, so it copies the text function pointer. Because that
    // is a plain pointer, the lambdas passed to addPane cannot capture anything.
    addUpdate(id, [this, text](platform::CommandUpdate& u) {
      if (CLamelloDoc* d = activeDoc()) {
        u.enable();
        u.setText(text(*d));
      }
    });
  };
  // Fixed field widths keep the readout's length steady while the number changes: 440 Hz gives
  // "Freq=  440.0Hz", as long as "Freq=10000.0Hz".
  addPane(kPaneFrequency, [](const CLamelloDoc& d) { return format("Freq=%7.1fHz", d.GetFrequency()); });
  addPane(kPaneAmplitude, [](const CLamelloDoc& d) { return format("Amp=%4.1fdB", d.GetAmplitudeDb()); });
  addPane(kPaneLoudness, [](const CLamelloDoc& d) { return QString::asprintf("Loud=%3d", d.GetLoudness()); });
  // A plain command from the combo's id does nothing; a pick arrives as OnSignalSelected.
  addCommand(kComboSignal, [] {});
}

// The cast yields null both for no active view and for a view of another class.
CLamelloView* CMainFrame::view() const { return dynamic_cast<CLamelloView*>(activeView()); }

// Callers must test the result, which is null whenever view() is.
CLamelloDoc* CMainFrame::activeDoc() const {
  CLamelloView* v = view();
  return v ? v->doc() : nullptr;
}

// The focus moves to the view after a pick, so that the next keys go to its onKeyDown and do not
// step through the combo's entries.
void CMainFrame::OnSignalSelected() {
  QString text;
  toolBar_.GetText(text);
  if (CLamelloDoc* d = activeDoc()) {
    d->SelectSignalByName(text);
    if (CLamelloView* v = view()) v->setFocus();
  }
}

// Returns false when the toolbar or its combo cannot be made; the menus, prompts and accelerators
// are already set by then.
bool CMainFrame::onCreate() {
  using namespace platform;
  // The signal commands sit in a sub-menu at the top of the Input menu.
  const QString signalType = QStringLiteral("&Signal Type");
  // Entries sharing a first text belong to one menu, and a fourth text puts an entry in that
  // sub-menu. The key names after the tab repeat the accelerator table below, so change both
  // together.
  setMenu({
      {"&Input", kCmdSinewave, "&Sinewave", signalType},
      {"&Input", kCmdTwoSinewaves, "Two Sinewaves", signalType},
      {"&Input", kCmdWhiteNoise, "White Noise", signalType},
      {"&Input", kCmdPulse, "Pulse", signalType},
      {"&Input", kCmdPulseTrain, "Pulse Train", signalType},
      {"&Input", kCmdVowelI, "[i] Vowel", signalType},
      {"&Input", kCmdVowelA, "[a] Vowel", signalType},
      {"&Input", kCmdSquareWave, "Square Wave", signalType},
      {"&Input", kCmdSawtooth, "Sawtooth", signalType},
      {"&Input", kCmdSawtoothNoH1, "Sawtooth (no H1)", signalType},
      {"&Input", cmd::FileOpen, "&Open...\tCtrl+O"},
      {"&Input", 0, {}},
      {"&Input", cmd::FilePrint, "&Print...\tCtrl+P"},
      {"&Input", cmd::FilePrintPreview, "Print Pre&view"},
      {"&Input", cmd::FilePrintSetup, "P&rint Setup..."},
      {"&Input", 0, {}},
      {"&Input", cmd::FileMruFirst, "Recent File"},
      {"&Input", 0, {}},
      {"&Input", cmd::AppExit, "E&xit"},
      {"&Simulation", kCmdStart, "&Start"},
      {"&Simulation", kCmdPause, "&Pause"},
      {"&Simulation", kCmdStop, "S&top"},
      {"&Simulation", 0, {}},
      {"&Simulation", kCmdFrequencyUp, "Frequency +"},
      {"&Simulation", kCmdFrequencyDown, "Frequency -"},
      {"&Simulation", kCmdAmplitudeUp, "Amplitude +"},
      {"&Simulation", kCmdAmplitudeDown, "Amplitude -"},
      {"&View", kCmdCochleogram, "&Cochleogram"},
      {"&View", kCmdFilterbankOnly, "&Filterbank Only"},
      {"&View", 0, {}},
      {"&View", kCmdConfiguration, "C&onfiguration"},
      {"&View", 0, {}},
      {"&View", cmd::ViewToolbar, "&Toolbar"},
      {"&View", cmd::ViewStatusBar, "&Status Bar"},
      {"&Help", kCmdContents, "Contents"},
      {"&Help", cmd::AppAbout, "&About Lamello..."},
  });
  setCommandPrompts({
      {kCmdSinewave, "Sinewave\nSinewave"},
      {kCmdTwoSinewaves, "Two Sinewaves\nTwo Sinewaves"},
      {kCmdWhiteNoise, "White Noise\nWhite Noise"},
      {kCmdPulse, "Pulse\nPulse"},
      {kCmdPulseTrain, "Pulse Train\nPulse Train"},
      {kCmdVowelI, "[i] Vowel\n[i] Vowel"},
      {kCmdVowelA, "[a] Vowel\n[a] Vowel"},
      {kCmdSquareWave, "Square Wave\nSquare Wave"},
      {kCmdSawtooth, "Sawtooth waveform\nSawtooth"},
      {kCmdSawtoothNoH1, "Sawtooth waveform missing H1\nSawtooth no H1"},
      {kCmdStart, "Start Simulation\nStart"},
      {kCmdPause, "Pause Simulation\nPause"},
      {kCmdStop, "Stop Simulation\nStop"},
      {kCmdFrequencyUp, "Increase frequency\nIncrease frequency"},
      {kCmdFrequencyDown, "Decrease frequency\nDecrease frequency"},
      {kCmdAmplitudeUp, "Increase amplitude\nIncrease amplitude"},
      {kCmdAmplitudeDown, "Decrease amplitude\nDecrease amplitude"},
      {kCmdCochleogram, "View Greyscalw Cochleogram\nCochleogram"},
      {kCmdFilterbankOnly, "Display Filterbank Output\nDisplay Filterbank"},
      {kCmdConfiguration, "Display Configuration\nConfiguration"},
      {kCmdContents, "Display help contents\nHelp"},
      {kComboSignal, "Signal source\nSignal"},
      {cmd::IdleMessage, "Ready"},
  });
  setAccelerators({
      {"Ctrl+N", cmd::FileNew},       {"Ctrl+O", cmd::FileOpen},        {"Ctrl+S", cmd::FileSave},
      {"Ctrl+P", cmd::FilePrint},     {"Ctrl+Z", cmd::EditUndo},        {"Ctrl+X", cmd::EditCut},
      {"Ctrl+C", cmd::EditCopy},      {"Ctrl+V", cmd::EditPaste},       {"Alt+Backspace", cmd::EditUndo},
      {"Shift+Delete", cmd::EditCut}, {"Ctrl+Insert", cmd::EditCopy},   {"Shift+Insert", cmd::EditPaste},
      {"F6", cmd::NextPane},          {"Shift+F6", cmd::PrevPane},
  });
  // The kComboSignal entry must stay in this list: CreateCombo below uses the same id to find its
  // place, and so has to run after setToolBar.
  if (!setToolBar({
          {cmd::FileNew, "New"},
          {cmd::FileOpen, "Open"},
          {},
          {cmd::FilePrint, "Print"},
          {},
          {kCmdStart, "Start"},
          {kCmdPause, "Pause"},
          {kCmdStop, "Stop"},
          {},
          {kCmdContents, "?"},
          {},
          {kComboSignal, "Signal"},
          {},
          {kCmdFrequencyUp, "F+"},
          {kCmdFrequencyDown, "F-"},
          {},
          {kCmdAmplitudeUp, "A+"},
          {kCmdAmplitudeDown, "A-"},
      })) {
    return false;
  }
  if (!toolBar_.CreateCombo(*this, kComboSignal, 120, 150)) return false;
  // Qt emits activated for a user's pick, even of the entry already selected, but not when code
  // changes the index. Filling the combo below therefore does not reach the document. The index is
  // dropped because OnSignalSelected reads the text.
  QObject::connect(toolBar_.combo(), &QComboBox::activated, this, [this](int) { OnSignalSelected(); });
  // Each text is as long as the matching readout at its full field width.
  setStatusPanes({
      {kPaneLoudness, "Loud=000"},
      {kPaneAmplitude, "Amp=99.9dB"},
      {kPaneFrequency, "Freq=10000.0Hz"},
  });
  for (const char* text : kComboTexts) toolBar_.AddString(QString::fromLatin1(text));
  // The strings must be added first, because findText searches them. It matches whole texts, so
  // "Two Sinewaves" is not taken for "Sinewave"; a missing entry would give -1. The document is
  // not told of this selection.
  toolBar_.SetCurSel(toolBar_.combo()->findText(QStringLiteral("Sinewave")));
  return true;
}

}  // namespace lamello
