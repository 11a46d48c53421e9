/*
 * Sets up the window around the two panes and handles the commands that belong to the window, not
 * to one pane. The constructor only registers handlers; the panes come later, in onCreateClient,
 * and the document is looked up at each call, so the handlers test for null when they run.
 */
#include "mainframe.h"

#include "app.h"
#include "document.h"
#include "ids.h"
#include "platform/desktop.h"
#include "quenlyview.h"
#include "capturepane.h"

namespace quenly {

CMainFrame::CMainFrame() {
  addCommand(kCmdCopyDisplay, [this] { OnCopyDisplay(); });
  addCommand(kCmdTwoTracks, [this] {
    if (doc()) doc()->ToggleTwoTracks();
  });
  addUpdate(kCmdTwoTracks, [this](platform::CommandUpdate& u) {
    u.enable();
    u.setCheck(doc() && doc()->twotracks);
  });
  addUpdate(kCmdSwitch, [this](platform::CommandUpdate& u) { u.enable(doc() && doc()->twotracks); });
  // Printing reaches the pitch view also while the waveform pane is the active view.
  addCommand(platform::cmd::FilePrint, [this] {
    if (pitchView_) pitchView_->OnFilePrint();
  });
  addCommand(platform::cmd::NextPane, [this] { cyclePane(1); });
  addCommand(platform::cmd::PrevPane, [this] { cyclePane(-1); });
}

CQuenlyDoc* CMainFrame::doc() const { return CQuenlyApp::get() ? CQuenlyApp::get()->doc() : nullptr; }

void CMainFrame::OnCopyDisplay() {
  // Takes the pixels last painted, where picture() would render again and give null for a pane
  // under 50 pixels. The copy is separate from the surface, so later paints don't alter what is on
  // the clipboard.
  if (!pitchView_) return;
  // The pane's pixels as they are on screen, at the pane's size.
  platform::setClipboardImage(pitchView_->surface().image().copy());
}

void CMainFrame::cyclePane(int step) {
  platform::View* panes[2] = {waveView_, pitchView_};
  // If neither pane is active, the waveform pane counts as the current one.
  const int index = activeView() == pitchView_ ? 1 : 0;
  // Adding 2 before the second remainder keeps the index from going negative: from pane 0 with
  // step -1, -1 % 2 is -1, plus 2 is 1, so the pitch view is next. From pane 1 with step 1 the
  // result is 0.
  platform::View* next = panes[((index + step) % 2 + 2) % 2];
  setActiveView(next);
  next->setFocus();
}

bool CMainFrame::onCreate() {
  using namespace platform;
  setMenu({
      {"&File", cmd::AppExit, "E&xit"},
      {"&Edit", kCmdCopyDisplay, "&Copy Display"},
      {"&Edit", kCmdTwoTracks, "&Two tracks"},
      {"&Edit", kCmdPreferences, "&Preferences"},
      {{}, kCmdStart, "&Start!"},
      {{}, kCmdPause, "&Pause!"},
      {{}, kCmdSwitch, "S&witch!"},
      {"&Help", kCmdShortcuts, "&Keybord Shortcuts"},
      {"&Help", cmd::AppAbout, "&About Quenly..."},
  });
  setCommandPrompts({
      {kCmdStart, "Start Recording\nStart"},
      {kCmdPause, "Pause Recording\nPause"},
      {kCmdCopyScreen, "Copy Screen Image to Clipboard\nCopy Screen"},
      {kCmdCopyDisplay, "Copy Screen Display to Clipboard\nCopy Display"},
      {kCmdTwoTracks, "Display two pitch tracks\nTwo tracks"},
      {kCmdShortcuts, "Display Keyboard Shortcuts\nKeyboard Shortcuts"},
      {kCmdSwitch, "Switch Tracks\nSwitch Tracks"},
      {kCmdPreferences, "Edit Display Preferences\nPreferences"},
  });
  // Print has no menu entry, so Ctrl+P is needed to reach it. Space and Return are not listed
  // because the waveform pane passes them to the document as characters.
  setAccelerators({
      {"Ctrl+N", cmd::FileNew},       {"Ctrl+O", cmd::FileOpen},        {"Ctrl+S", cmd::FileSave},
      {"Ctrl+P", cmd::FilePrint},     {"Ctrl+Z", cmd::EditUndo},        {"Alt+Backspace", cmd::EditUndo},
      {"Ctrl+X", cmd::EditCut},       {"Shift+Delete", cmd::EditCut},   {"Ctrl+C", cmd::EditCopy},
      {"Ctrl+Insert", cmd::EditCopy}, {"Ctrl+V", cmd::EditPaste},       {"Shift+Insert", cmd::EditPaste},
      {"F6", cmd::NextPane},          {"Shift+F6", cmd::PrevPane},
  });
  return true;
}

bool CMainFrame::onCreateClient() {
  waveView_ = new CRtwaveView(this);
  pitchView_ = new CQuenlyView(this);
  // The order of this list sets the row numbers used below: 0 is the waveform, 1 the pitch view.
  createSplitter({waveView_, pitchView_});
  setRowHeight(0, 150, 50);
  setRowHeight(1, 250, 50);
  setActiveView(waveView_);  // the first pane, as a new frame activates it
  return true;
}

}  // namespace quenly
