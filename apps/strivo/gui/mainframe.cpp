/*
 * Sets up the main window around the spectrogram window and feeds the status bar from it. The
 * constructor registers one update handler per pane; these read the window's settings and the
 * ring's peak afresh at each update, so a changed configuration needs no separate notice. onCreate
 * supplies the menu, prompts, keys and panes, and onCreateClient creates the window that the
 * handlers look for.
 */
#include "mainframe.h"

#include <QString>

#include <cmath>

#include "ids.h"
#include "spectrogramwnd.h"

namespace strivo {

namespace {

constexpr int kStartWidth = 640;
constexpr int kStartHeight = 400;

}  // namespace

CMainFrame::CMainFrame() {
  // The formatter is captured by value because the handler outlives this call. It is generic so
  // that each pane can pass its own lambda.
  auto pane = [this](platform::CommandId id, auto text) {
    addUpdate(id, [this, text](platform::CommandUpdate& u) {
      u.enable();
      // The handlers are registered before onCreateClient has set window_, so an update that comes
      // early enables the pane without giving it a text.
      if (window_) u.setText(text(*window_));
    });
  };
  pane(kPaneRate, [](CSpectrogramWnd& w) { return QStringLiteral("%1Hz").arg(w.settings().rate); });
  pane(kPaneBandwidth, [](CSpectrogramWnd& w) { return QStringLiteral("%1Hz").arg(w.settings().bandwidth); });
  // Tenths of a millisecond become milliseconds: 15 is shown as 1.5ms.
  pane(kPaneTime, [](CSpectrogramWnd& w) { return QString::asprintf("%.1fms", w.settings().tenths * 0.1); });
  pane(kPaneRange, [](CSpectrogramWnd& w) { return QStringLiteral("%1dB").arg(w.settings().range); });
  pane(kPanePeak, [](CSpectrogramWnd& w) {
    // The cast drops the fraction, so 73.9 is shown as 73dB. The analysis thread may change the
    // peak meanwhile, and the atomic load keeps the read whole.
    return QStringLiteral("%1dB").arg(static_cast<int>(w.ring().peak.load(std::memory_order_relaxed)));
  });
}

bool CMainFrame::onCreate() {
  namespace cmd = platform::cmd;
  setMenu({{"&File", cmd::AppExit, "E&xit"},
           {"&Record", kIdStart, "&Start"},
           {"&Record", kIdPause, "&Pause"},
           {"&Record", 0, {}},
           {"&Record", kIdMixer, "&Mixer"},
           {"&View", kIdConfiguration, "&Configuration"},
           {"&View", kIdRefresh, "&Refresh"},
           {"&View", 0, {}},
           {"&View", cmd::ViewStatusBar, "&Status Bar"},
           {"&Help", kIdHomePage, "Strivo Home Page"},
           {"&Help", cmd::AppAbout, "&About Strivo..."}});
  setCommandPrompts({{kIdStart, "Start Recording\nStart"},
                     {kIdPause, "Pause Recording\nPause"},
                     {kIdConfiguration, "View Configuration\nConfiguration"},
                     {kIdHomePage, "Display Home Page\nHome"},
                     {kIdRefresh, "Refresh Display\nRefresh"},
                     {kIdMixer, "Display Recording Volume Mixer\nMixer"}});
  // Only the standard edit keys, which nothing handles.
  setAccelerators({{"Ctrl+C", cmd::EditCopy},  {"Ctrl+Insert", cmd::EditCopy}, {"Ctrl+X", cmd::EditCut},
                   {"Shift+Delete", cmd::EditCut}, {"Ctrl+V", cmd::EditPaste}, {"Shift+Insert", cmd::EditPaste},
                   {"Ctrl+Z", cmd::EditUndo},  {"Alt+Backspace", cmd::EditUndo}});
  setStatusPanes({{kPaneRate, "20000Hz"},
                  {kPaneBandwidth, "300Hz"},
                  {kPaneTime, "2.5ms"},
                  {kPaneRange, "50dB"},
                  {kPanePeak, "100dB"}});
  setAddToTitle(false);
  setFrameTitle(QString::fromUtf8(kCaption));
  resize(kStartWidth, kStartHeight);
  return true;
}

bool CMainFrame::onCreateClient() {
  window_ = new CSpectrogramWnd;
  setView(window_);
  // Keyboard focus given to the frame goes to the spectrogram window, where the space bar and
  // arrow keys are handled.
  setFocusProxy(window_);
  return true;
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
  if (window_) {
    window_->setFocus();
    // Clears the drawn marks as well as repainting; a plain repaint would skip the columns already
    // drawn.
    window_->RedrawAll();
  }
  MainFrame::focusInEvent(event);
}

}  // namespace strivo
