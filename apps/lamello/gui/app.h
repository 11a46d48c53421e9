#pragma once
// CLamelloApp: lamello's application object. initInstance sets the profile key, reads the
// recent-file list (the only setting kept), makes the single-document template (CLamelloDoc,
// CMainFrame, CLamelloView), processes the command line (no file: a new document; a file: that
// WAV file is opened) and shows the frame. Application commands: About, Contents, Print Setup.
//
// Lifecycle: main() builds one and calls run(); tests build one after their QApplication and call
// initInstance() themselves. User-interface thread only.

#include "platform/application.h"

namespace lamello {

class CLamelloDoc;
class CMainFrame;
class CLamelloView;

// The help page that Contents opens.
extern const char* const kHelpPage;

class CLamelloApp : public platform::Application {
 public:
  CLamelloApp();
  ~CLamelloApp() override;

  static CLamelloApp* get();

  bool initInstance() override;

  CLamelloDoc* doc() const;
  CMainFrame* frame() const;
  CLamelloView* view() const;

  void OnContents();

 private:
  void onAbout();
};

}  // namespace lamello
