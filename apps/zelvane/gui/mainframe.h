#pragma once
// CMainFrame: zelvane's main window. It holds the child view (no toolbar, no status bar), the
// menu and keys, the size limits that let the frame grow past the screen, and the full-screen
// toggle: the child view then covers the whole primary screen; the toggle again puts the frame
// back where it was.
//
// Lifecycle: the application's template builds it; the framework calls onCreate (menu, keys,
// caption, size) and onCreateClient (the child view). Commands go to the child view first, then
// the frame and the application. User-interface thread only.

#include <QRect>

#include "platform/mainframe.h"

namespace zelvane {

class CChildView;

class CMainFrame : public platform::MainFrame {
 public:
  CMainFrame();

  CChildView* childView() const { return view_; }

  void OnFullScreen();
  bool fullScreen() const { return !savedFrameRect_.isEmpty(); }
  // The frame rectangle kept while full screen is on (empty otherwise).
  const QRect& savedFrameRect() const { return savedFrameRect_; }

  // The largest size the frame may take: the primary screen plus 20 pixels in width and 100 in
  // height.
  static QSize LargestFrameSize();

 protected:
  bool onCreate() override;
  bool onCreateClient() override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void EnterFullScreen();

  CChildView* view_ = nullptr;
  QRect savedFrameRect_;
};

}  // namespace zelvane
