#pragma once
// CBriskoDoc: brisko's only document. It owns the recorder and the two sample arrays into which
// every captured buffer is split, handles the Options command, and carries the capture handlers
// that both panes share (Start, Pause, the space key and a filled buffer).
//
// Lifecycle: made once by the framework at start-up and kept for the whole run (New and Open
// re-initialise nothing: opening a file reads no data, Save writes none). Capture runs from Start
// (or space) to Pause (or space), to OK in the Options dialog, or to the end; the arrays keep the
// last buffer meanwhile, so the panes keep showing it and the printout prints it. All calls on the
// user-interface thread; the recorder's state is the only guard between commands and buffers.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/document.h"
#include "platform/wavebuffer.h"
#include "record.h"
#include "settings.h"

namespace platform {
class View;
}

namespace brisko {

class CBriskoDoc : public platform::Document {
 public:
  CBriskoDoc();
  ~CBriskoDoc() override;

  // Options command: shows the dialog; OK takes its values and re-allocates the recorder (which
  // stops capture). OK and Cancel alike reset the analysis smoothing and repaint.
  void OnOptions();

  // The shared capture handlers; `view` is the pane that handled the command or key.
  void OnStart(platform::View* view);
  void OnPause();
  void OnChar(platform::View* view, const QString& text);
  void OnWimData(const platform::WaveCompletion& completion);

  CRecord& recorder() { return *recorder_; }
  const std::int16_t* left() const { return left_.data(); }
  const std::int16_t* right() const { return right_.data(); }

  // Set by the Options command; the analysis view clears its smoothing and the flag at its next
  // paint.
  bool smoothingReset = false;

 private:
  std::unique_ptr<CRecord> recorder_;
  std::vector<std::int16_t> left_;
  std::vector<std::int16_t> right_;
};

}  // namespace brisko
