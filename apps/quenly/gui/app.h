#pragma once
// CQuenlyApp: quenly's application object. It holds the display settings that the preferences
// dialog, the pitch view and the tracker share (pitch range and axis style).
//
// Lifecycle: main() builds one and calls run(); initInstance() names the profile, registers the
// document template and makes the document (which reads the profile), the frame and both panes,
// then shows the frame. exitInstance() writes the document's profile values back (with the
// recent-file list) while the document still exists. Tests build one after their QApplication,
// call initInstance() themselves and end it with testsupport::exitProgram. User-interface thread
// only.

#include "pitchrange.h"
#include "platform/application.h"

namespace quenly {

class CMainFrame;
class CQuenlyDoc;

// The fixed title of the (only) document.
inline constexpr const char* kDocumentTitle = "Live Pitch";
// The text of the Keyboard Shortcuts box.
inline constexpr const char* kShortcutsText =
    "Keyboard Shortcuts:\r\n[SPACEBAR]\tStart/pause recording\r\n[RETURN]\tSwitch between upper and lower track";

class CQuenlyApp : public platform::Application {
 public:
  CQuenlyApp();
  ~CQuenlyApp() override;

  // The one application object (null before it is built and after it is gone).
  static CQuenlyApp* get();

  bool initInstance() override;
  int exitInstance() override;

  CQuenlyDoc* doc() const;
  CMainFrame* frame() const;

  // Top 500 Hz until the document reads the stored range.
  PitchRange range{50, 500, 0};

 private:
  void onAbout();
  void onShortcuts();
};

}  // namespace quenly
