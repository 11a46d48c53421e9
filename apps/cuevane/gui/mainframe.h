#pragma once
// cuevane's main frame: menus, toolbar, accelerators and prompts, a status bar whose pane shows
// the replay time while replay runs, and the window placement kept in the profile section
// "position".
//
// Lifecycle: made by the document template; onCreate builds the bars and restores the placement;
// the default client is the one mark list view; onDestroy saves the placement. User-interface
// thread only.

#include "platform/mainframe.h"

namespace cuevane {

class CcuevaneView;

class CMainFrame : public platform::MainFrame {
 public:
  CMainFrame();
  CcuevaneView* markView() const;

 protected:
  bool onCreate() override;
  void onDestroy() override;
};

}  // namespace cuevane
