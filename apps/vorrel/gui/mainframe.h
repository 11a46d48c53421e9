#pragma once
// CMainFrame: vorrel's main window: menus, toolbar, accelerators, the status bar with its caption
// pane, and one panel view.
//
// Lifecycle: made by the document template; onCreate builds the bars from the tables here.
#include "platform/mainframe.h"

namespace vorrel {

class CVorrelView;

class CMainFrame : public platform::MainFrame {
public:
    CMainFrame() = default;
    CVorrelView* view() const;

protected:
    bool onCreate() override;
};

}  // namespace vorrel
