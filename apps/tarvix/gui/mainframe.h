#pragma once
// CMainFrame: tarvix's main window: the menus, accelerators, toolbar and status bar with the two
// peak panes, around the one view. The caption stays "tarvix" whatever the document's title.
//
// Lifecycle: made by the document template; onCreate builds the bars. User-interface thread only.

#include "platform/mainframe.h"

namespace tarvix {

class CMainFrame : public platform::MainFrame {
protected:
    bool onCreate() override;
};

}  // namespace tarvix
