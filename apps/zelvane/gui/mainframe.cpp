#include "mainframe.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "childview.h"
#include "ids.h"

namespace zelvane {

namespace {

constexpr int kStartWidth = 640;
constexpr int kStartHeight = 480;

QRect primaryScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, kStartWidth, kStartHeight);
}

}  // namespace

CMainFrame::CMainFrame() {
  addCommand(kIdFullScreen, [this] { OnFullScreen(); });
  addUpdate(kIdFullScreen, [this](platform::CommandUpdate& u) { u.setCheck(fullScreen()); });
}

QSize CMainFrame::LargestFrameSize() {
  const QRect screen = primaryScreen();
  return QSize(screen.width() + 20, screen.height() + 100);
}

bool CMainFrame::onCreate() {
  namespace cmd = platform::cmd;
  setMenu({{"&File", kIdStart, "&Start\t(Ctrl-S)"},
           {"&File", kIdFullScreen, "F&ull Screen\t(Ctrl-U)"},
           {"&File", cmd::AppExit, "E&xit"},
           {"&Help", cmd::AppAbout, "&About zelvane..."}});
  setCommandPrompts({{kIdStart, "Start display\nStart"}, {kIdFullScreen, "Full screen display\nFull screen"}});
  // The edit and pane keys have no handler.
  setAccelerators({{"Ctrl+S", kIdStart},         {"S", kIdStart},
                   {"Ctrl+U", kIdFullScreen},    {"Esc", kIdFullScreen},
                   {"Ctrl+C", cmd::EditCopy},    {"Ctrl+Insert", cmd::EditCopy},
                   {"Ctrl+X", cmd::EditCut},     {"Shift+Delete", cmd::EditCut},
                   {"Ctrl+V", cmd::EditPaste},   {"Shift+Insert", cmd::EditPaste},
                   {"Ctrl+Z", cmd::EditUndo},    {"Alt+Backspace", cmd::EditUndo},
                   {"F6", cmd::NextPane},        {"Shift+F6", cmd::PrevPane}});
  setAddToTitle(false);
  setFrameTitle(QString::fromUtf8(kCaption));
  setMaximumSize(LargestFrameSize());
  resize(kStartWidth, kStartHeight);
  return true;
}

bool CMainFrame::onCreateClient() {
  view_ = new CChildView;
  setView(view_);
  setFocusProxy(view_);
  return true;
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
  if (view_) view_->setFocus();
  MainFrame::focusInEvent(event);
}

void CMainFrame::OnFullScreen() {
  if (savedFrameRect_.isEmpty()) {
    EnterFullScreen();
    return;
  }
  // Back to the saved place and size.
  const QRect saved = savedFrameRect_;
  savedFrameRect_ = QRect();
  menuBar()->show();
  showNormal();
  setGeometry(saved);
}

// Window managers do not let a frame put its caption and borders beyond the screen edges, so the
// frame takes the toolkit's full-screen state with its menu hidden: the child view then covers
// the primary screen exactly, as moving the frame past the edges would have made it.
void CMainFrame::EnterFullScreen() {
  if (!view_) return;
  savedFrameRect_ = geometry();
  if (savedFrameRect_.isEmpty()) savedFrameRect_ = QRect(pos(), QSize(std::max(width(), 1), std::max(height(), 1)));
  menuBar()->hide();
  setGeometry(primaryScreen());
  showFullScreen();
}

}  // namespace zelvane
