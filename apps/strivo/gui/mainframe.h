#pragma once
// CMainFrame: strivo's main window: the spectrogram window as its only child, the menu, and a
// status bar with the rate, bandwidth, time per column, dynamic range and running peak level.
//
// Lifecycle: the application's template builds it; the framework calls onCreate (menu, keys,
// status bar, caption, size) and onCreateClient (the spectrogram window). Commands go to the
// spectrogram window first, then the frame and the application. User-interface thread only.

#include "platform/mainframe.h"

namespace strivo {

class CSpectrogramWnd;

class CMainFrame : public platform::MainFrame {
 public:
  CMainFrame();

  CSpectrogramWnd* spectrogram() const { return window_; }

 protected:
  bool onCreate() override;
  bool onCreateClient() override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  CSpectrogramWnd* window_ = nullptr;
};

}  // namespace strivo
