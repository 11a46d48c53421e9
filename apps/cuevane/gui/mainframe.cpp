/*
 * Builds the main window's menu, prompts, shortcuts, toolbar and status pane from tables that
 * share the same command ids, so a command is added by giving its id a row in each table where it
 * should appear. The status pane is filled by an update handler registered in the constructor,
 * which asks the current view's replay engine for the time. The window placement is read at the
 * end of onCreate and written back in onDestroy.
 */
#include "mainframe.h"

#include "app.h"
#include "cuevaneview.h"
#include "ids.h"
#include "timetext.h"

#include <QIcon>
#include <QPixmap>

// The toolbar pictures, compiled in as the XPM text they are kept in, so that they need no
// resource registration at start-up.
#include "../res/forward.xpm"
#include "../res/new.xpm"
#include "../res/open.xpm"
#include "../res/pause.xpm"
#include "../res/play.xpm"
#include "../res/rewind.xpm"
#include "../res/save.xpm"
#include "../res/stop.xpm"

namespace cuevane {

namespace {
// Restoring and saving must use the same section name, or the stored placement is never found.
const QString kPosition = QStringLiteral("position");

// QPixmap needs a running QGuiApplication, so this may be called only once the application object
// exists, as in onCreate.
platform::ToolButton pictured(platform::CommandId id, const char* text, const char* const* xpm) {
  platform::ToolButton button(id, text);
  button.image = QIcon(QPixmap(xpm));
  return button;
}
}  // namespace

CMainFrame::CMainFrame() {
  addUpdate(kPaneReplayTime, [this](platform::CommandUpdate& u) {
    // The view is looked up on each update and not kept, since there may be none yet. A paused
    // replay still counts as playing, so the pane keeps showing the time until replay ends.
    const CcuevaneView* view = markView();
    if (view && view->replay().playing()) {
      u.enable(true);
      u.setText(QString::fromStdString(formatSeconds(view->replay().replayTime())));
    } else {
      u.enable(false);
    }
  });
}

// Gives null when no view is active or the active one is of another type, so callers must check.
CcuevaneView* CMainFrame::markView() const { return dynamic_cast<CcuevaneView*>(activeView()); }

bool CMainFrame::onCreate() {
  using namespace platform;
  // The shortcut after the tab is only text; the key itself is bound by setAccelerators below, so
  // change both together.
  setMenu({
      {"&File", cmd::FileNew, "&New\tCtrl+N"},
      {"&File", cmd::FileOpen, "&Open Audio...\tCtrl+O"},
      {"&File", kCmdOpenIndex, "Open &Index"},
      {"&File", cmd::FileSave, "&Save Index\tCtrl+S"},
      {"&File", cmd::FileSaveAs, "Save Index &As..."},
      {"&File", 0, {}},
      {"&File", cmd::FileMruFirst, "Recent File"},
      {"&File", 0, {}},
      {"&File", cmd::AppExit, "E&xit"},
      {"Audio", kCmdPlay, "Play"},
      {"Audio", kCmdPause, "Pause"},
      {"Audio", kCmdStop, "Stop"},
      {"Audio", kCmdRewind, "Rewind"},
      {"Audio", kCmdFastForward, "Fast Forward"},
      {"&View", cmd::ViewToolbar, "&Toolbar"},
      {"&View", cmd::ViewStatusBar, "&Status Bar"},
      {"&Help", cmd::AppAbout, "&About cuevane..."},
  });
  // A newline parts the long prompt from the short name. The 5s in the rewind and forward texts
  // repeats the step written in ReplayEngine and must follow it.
  setCommandPrompts({
      {cmd::FileNew, "Create a new document\nNew"},
      {cmd::FileOpen, "Open audio recording\nOpen audio"},
      {kCmdOpenIndex, "Open existing index file\nOpen index"},
      {cmd::FileSave, "Save the index\nSave"},
      {cmd::FileSaveAs, "Save the index with a new name\nSave As"},
      {cmd::FileMruFirst, "Open this document"},
      {cmd::AppExit, "Quit the application; prompts to save documents\nExit"},
      {kCmdPlay, "Play audio\nPlay"},
      {kCmdPause, "Pause audio\nPause"},
      {kCmdStop, "Stop audio\nStop"},
      {kCmdRewind, "Rewind the audio by 5s\nRewind"},
      {kCmdFastForward, "Fast forward by 5s\nFast forward"},
      {cmd::ViewToolbar, "Show or hide the toolbar\nToggle ToolBar"},
      {cmd::ViewStatusBar, "Show or hide the status bar\nToggle StatusBar"},
      {cmd::AppAbout, "Display program information, version number and copyright\nAbout"},
  });
  // Undo, cut, copy and paste have two keys each and no row in the menu above.
  setAccelerators({
      {"Ctrl+N", cmd::FileNew},       {"Ctrl+O", cmd::FileOpen},        {"Ctrl+S", cmd::FileSave},
      {"Ctrl+Z", cmd::EditUndo},      {"Ctrl+X", cmd::EditCut},         {"Ctrl+C", cmd::EditCopy},
      {"Ctrl+V", cmd::EditPaste},     {"Alt+Backspace", cmd::EditUndo}, {"Shift+Delete", cmd::EditCut},
      {"Ctrl+Insert", cmd::EditCopy}, {"Shift+Insert", cmd::EditPaste}, {"F6", cmd::NextPane},
      {"Shift+F6", cmd::PrevPane},
  });
  setToolBar({
      pictured(cmd::FileNew, "New", new_xpm),
      pictured(cmd::FileOpen, "Open", open_xpm),
      pictured(cmd::FileSave, "Save", save_xpm),
      {0, {}, {}},
      pictured(kCmdPlay, "Play", play_xpm),
      pictured(kCmdPause, "Pause", pause_xpm),
      pictured(kCmdStop, "Stop", stop_xpm),
      pictured(kCmdRewind, "Rewind", rewind_xpm),
      pictured(kCmdFastForward, "Fast Forward", forward_xpm),
  });
  // This id must be the one passed to addUpdate in the constructor, or the time never reaches the
  // pane.
  setStatusPanes({{kPaneReplayTime, "999.99"}});
  // Without a stored rectangle the window opens at a size like the one a desktop would choose.
  if (!restorePlacement(CcuevaneApp::get()->profile(), kPosition)) resize(640, 480);
  return true;
}

// The profile belongs to the application object, so the frame has to be destroyed while that
// object still exists.
void CMainFrame::onDestroy() { savePlacement(CcuevaneApp::get()->profile(), kPosition); }

}  // namespace cuevane
