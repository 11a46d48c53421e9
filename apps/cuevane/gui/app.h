#pragma once
// CcuevaneApp: cuevane's application object. initInstance sets the profile key "Orvane", reads the
// recent-file list, makes the single-document template (CcuevaneDoc, CMainFrame, CcuevaneView),
// processes the command line (no file: a new empty document; a file: that file is opened), shows
// the frame and accepts dropped files.
//
// Lifecycle: main() builds one and calls run(); tests build one after their QApplication and call
// initInstance() themselves. User-interface thread only.

#include "platform/application.h"

namespace cuevane {

class CcuevaneDoc;
class CMainFrame;
class CcuevaneView;

class CcuevaneApp : public platform::Application {
 public:
  CcuevaneApp();
  ~CcuevaneApp() override;

  static CcuevaneApp* get();

  bool initInstance() override;

  CcuevaneDoc* doc() const;
  CMainFrame* frame() const;
  CcuevaneView* view() const;

 private:
  void onAbout();
};

}  // namespace cuevane
