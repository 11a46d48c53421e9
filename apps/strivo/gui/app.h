#pragma once
// CStrivoApp: strivo's application object. It builds the main frame (which holds the spectrogram
// window), shows it and handles the home page and About.
//
// Lifecycle: main() builds one and calls run(); initInstance() calls startUp(). Tests build one
// after their QApplication and call startUp() themselves. User-interface thread only.

#include "platform/application.h"

namespace strivo {

class CMainFrame;
class CSpectrogramWnd;

class CStrivoApp : public platform::Application {
 public:
  CStrivoApp();
  ~CStrivoApp() override;

  static CStrivoApp* get();

  bool initInstance() override;
  bool startUp();

  CMainFrame* frame() const;
  CSpectrogramWnd* spectrogram() const;

 private:
  void onAbout();
  void onHomePage();
};

}  // namespace strivo
