#pragma once
// CBriskoPane: what brisko's two panes share. Both carry the capture handlers (Start, Pause, the
// space key and filled buffers, acting on the document) and the print commands (title dialog, then
// the printer dialog or the preview, with the document's page), whichever pane is active.
//
// Lifecycle: the main frame makes both panes in its splitter; the framework attaches them to the
// document. User-interface thread only.

#include "platform/view.h"
#include "printout.h"

namespace brisko {

class CBriskoApp;
class CBriskoDoc;
class CMainFrame;

class CBriskoPane : public platform::View {
 public:
  explicit CBriskoPane(QWidget* parent = nullptr);

  CBriskoDoc* doc() const;
  CMainFrame* mainFrame() const;
  static const Settings& settings();

  // Print commands: the title dialog first (Cancel stops); then the printer dialog, or the
  // preview whose Print button runs OnFilePrint again.
  void OnFilePrint();
  void OnFilePrintPreview();

  // The page as the printout draws it now (for the print job, the preview and tests).
  PrintoutData printoutData() const;

 protected:
  bool event(QEvent* event) override;
  void onChar(const platform::KeyInput& input) override;

 private:
  bool askTitle();
};

}  // namespace brisko
