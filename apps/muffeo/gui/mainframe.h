#pragma once
// CMainFrame: muffeo's main window. It holds the one child view (no toolbar, no status bar), its
// menu and the standard edit and pane keys, and shows the splash when it is created.
//
// Lifecycle: the application's template builds it; the framework calls onCreate (menu, keys,
// caption, size) and onCreateClient (the child view, then the splash). Commands go to the child
// view first, then the frame and the application. User-interface thread only.

#include "platform/mainframe.h"

namespace muffeo {

class CChildView;
class CMemPlay;
struct SourceSet;

class CMainFrame : public platform::MainFrame {
public:
    CMainFrame(SourceSet& sources, CMemPlay& replayer);

    CChildView* childView() const { return view_; }

protected:
    bool onCreate() override;
    bool onCreateClient() override;
    void focusInEvent(QFocusEvent* event) override;

private:
    SourceSet& sources_;
    CMemPlay& replayer_;
    CChildView* view_ = nullptr;
};

}  // namespace muffeo
