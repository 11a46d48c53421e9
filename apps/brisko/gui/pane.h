#pragma once
// CBriskoPane: what brisko's two panes share. Both carry the capture handlers (Start, Pause, the
// space key and filled buffers, acting on the document) and the print commands (title dialog, then
// the printer dialog or the preview, with the document's page), whichever pane is active.
// CRtwaveView: brisko's waveform pane, the shared one over CBriskoPane: FFTSize / 2 samples of the
// left channel (the right one when Channels is 2, both when 3) with labelled time lines, the RMS
// level and the time under the mouse written to the status bar.
//
// Lifecycle: the main frame makes both panes in its splitter; the framework attaches them to the
// document. User-interface thread only.

#include "platform/view.h"
#include "printout.h"
#include "wavepane/rtwaveview.h"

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

class CRtwaveView : public wavepane::CRtwaveView<CBriskoPane> {
 public:
  explicit CRtwaveView(QWidget* parent = nullptr);
};

// The waveform pane's look under settings `s`.
wavepane::WaveSettings waveSettings(const Settings& s);

}  // namespace brisko
