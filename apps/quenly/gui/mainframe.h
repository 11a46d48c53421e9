#pragma once
// CMainFrame: quenly's main window. A two-row splitter holds the waveform pane over the pitch view;
// there is no toolbar and no status bar. The frame handles Copy Display (the pitch view's pixels to
// the clipboard), Two tracks, the Switch command's state, and moving between the panes.
//
// Lifecycle: made by the framework at start-up; onCreate builds the menu and accelerators;
// onCreateClient makes the panes (rows 150 and 250 pixels high, at least 50 each). User-interface
// thread only.

#include "platform/mainframe.h"

namespace quenly {

class CQuenlyDoc;
class CQuenlyView;
class CRtwaveView;

class CMainFrame : public platform::MainFrame {
 public:
  CMainFrame();

  CRtwaveView* waveView() const { return waveView_; }
  CQuenlyView* pitchView() const { return pitchView_; }

  void OnCopyDisplay();

 protected:
  bool onCreate() override;
  bool onCreateClient() override;

 private:
  CQuenlyDoc* doc() const;
  // F6 and Shift+F6: the keyboard focus and the commands move to the next or previous pane.
  void cyclePane(int step);

  CRtwaveView* waveView_ = nullptr;
  CQuenlyView* pitchView_ = nullptr;
};

}  // namespace quenly
