/*
 * Builds the main window in two steps: onCreate sets menu, prompts, keys, caption and size, and
 * onCreateClient makes the child view and then shows the splash. The frame keeps the sources and
 * the replayer only as references to hand to the view.
 */
#include "mainframe.h"

#include "childview.h"
#include "ids.h"
#include "splashwnd.h"

namespace muffeo {

namespace {

constexpr int kStartWidth = 640;
constexpr int kStartHeight = 520;

}  // namespace

CMainFrame::CMainFrame(SourceSet& sources, CMemPlay& replayer) : sources_(sources), replayer_(replayer) {}

bool CMainFrame::onCreate()
{
    using platform::Accelerator;
    namespace cmd = platform::cmd;
    setMenu({{"&File", cmd::AppExit, "E&xit"},
             {"&Help", kIdHomePage, "Muffeo Home Page"},
             {"&Help", cmd::AppAbout, "&About Muffeo..."}});
    setCommandPrompts({{cmd::AppExit, "Quit the application; prompts to save documents\nExit"},
                       {kIdHomePage, "Open Muffeo Home Page on the Web\nMuffeo Home"},
                       {cmd::AppAbout, "Display program information, version number and copyright\nAbout"}});
    // The standard edit and pane keys; nothing handles them.
    setAccelerators({{"Ctrl+C", cmd::EditCopy},          {"Ctrl+Insert", cmd::EditCopy},
                     {"Ctrl+V", cmd::EditPaste},         {"Shift+Insert", cmd::EditPaste},
                     {"Ctrl+X", cmd::EditCut},           {"Shift+Delete", cmd::EditCut},
                     {"Ctrl+Z", cmd::EditUndo},          {"Alt+Backspace", cmd::EditUndo},
                     {"F6", cmd::NextPane},              {"Shift+F6", cmd::PrevPane}});
    setAddToTitle(false);
    setFrameTitle(QString::fromUtf8(kCaption));
    resize(kStartWidth, kStartHeight);
    return true;
}

bool CMainFrame::onCreateClient()
{
    // view_ is null until this point, so focusInEvent has to test it.
    view_ = new CChildView(sources_, replayer_);
    setView(view_);
    setFocusProxy(view_);
    // Comes last, with the frame as owner, which is repainted when the splash goes. Nothing is
    // shown when the splash is disabled or already up.
    CSplashWnd::ShowSplashScreen(this);
    return true;
}

void CMainFrame::focusInEvent(QFocusEvent* event)
{
    // Keyboard focus that reaches the frame is passed on to the view.
    if (view_)
        view_->setFocus();
    MainFrame::focusInEvent(event);
}

}  // namespace muffeo
