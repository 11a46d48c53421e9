#pragma once
// CMainFrame: lamello's main window: menus, accelerators, the toolbar with the signal combo, and
// the status bar with the frequency, amplitude and loudness panes.
//
// Lifecycle: made by the document template; onCreate builds the bars and fills the combo with the
// ten signal names, "Sinewave" selected; the client area is the one CLamelloView. The panes follow
// the active view's document at every idle update.

#include "platform/mainframe.h"
#include "smartcombo.h"

namespace lamello {

class CLamelloView;
class CLamelloDoc;

class CMainFrame : public platform::MainFrame {
 public:
  CMainFrame();

  CLamelloView* view() const;
  CToolBarWithCombo& toolBarCombo() { return toolBar_; }
  // What a user's pick in the combo does.
  void OnSignalSelected();

 protected:
  bool onCreate() override;

 private:
  CLamelloDoc* activeDoc() const;

  CToolBarWithCombo toolBar_;
};

}  // namespace lamello
