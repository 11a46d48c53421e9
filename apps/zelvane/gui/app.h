#pragma once
// CZelvaneApp: zelvane's application object. It builds the main frame (which holds the child
// view), shows it and handles About.
//
// Lifecycle: main() builds one and calls run(); initInstance() calls startUp(). Tests build one
// after their QApplication and call startUp() themselves. User-interface thread only. The About box
// runs through platform::runModal (tests answer it with a platform::ModalDialogHook).

#include "platform/application.h"

namespace zelvane {

class CChildView;
class CMainFrame;

class CZelvaneApp : public platform::Application {
 public:
  CZelvaneApp();
  ~CZelvaneApp() override;

  static CZelvaneApp* get();

  bool initInstance() override;
  bool startUp();

  CMainFrame* frame() const;
  CChildView* view() const;

 private:
  void onAbout();
};

}  // namespace zelvane
