#pragma once
// CBriskoApp: brisko's application object. It holds the analysis settings that the document, both
// views and the printout read, the layout asked for on the command line and the last print title.
//
// Lifecycle: main() builds one and calls run(); initInstance() reads the profile section "Setting",
// parses the command line, makes the document, frame and views and shows the frame;
// exitInstance() writes "Setting" back. Tests build one after their QApplication and call
// initInstance() themselves. User-interface thread only.

#include <QString>

#include "platform/application.h"
#include "settings.h"

namespace brisko {

class CBriskoDoc;
class CMainFrame;
class COption;

class CBriskoApp : public platform::Application {
 public:
  CBriskoApp();
  ~CBriskoApp() override;

  // The one application object (null before it is built).
  static CBriskoApp* get();

  bool initInstance() override;  // parses the command line, then startUp()
  int exitInstance() override;

  // Start-up after the command line: settings, document template, frame, views. Tests call it
  // with a command line of their own.
  bool startUp(const COption& option);

  CBriskoDoc* doc() const;
  CMainFrame* frame() const;

  Settings settings;
  bool waveformRow = true;  // layout from the command line, never stored
  bool analysisRow = true;
  QString printTitle;       // the last title entered for a printout, for this run only

 private:
  void onAbout();
};

}  // namespace brisko
