#pragma once
// CCapturePane: what quenly's two panes share. Both take Start and Pause and receive the filled
// capture buffers (whichever pane opened the recorder), handing them to the document.
//
// CRtwaveView: quenly's waveform pane, the shared one over CCapturePane: the first 1024 samples of
// the latest buffer, one trace or, when the document has two channels, the first over the second,
// with bare time lines; it also takes the keys (space starts or pauses recording, Return switches
// tracks).
//
// Lifecycle: the main frame makes both panes in its splitter; the framework attaches them to the
// document. User-interface thread only.

#include <cstdint>

#include "platform/view.h"
#include "wavepane/rtwaveview.h"

namespace quenly {

class CQuenlyDoc;

class CCapturePane : public platform::View {
 public:
  explicit CCapturePane(QWidget* parent = nullptr);
  CQuenlyDoc* doc() const;

 protected:
  bool event(QEvent* event) override;
};

class CRtwaveView : public wavepane::CRtwaveView<CCapturePane> {
 public:
  explicit CRtwaveView(QWidget* parent = nullptr);
};

constexpr int kSamplesShown = 1024;

// The first sample of largest magnitude among the first kSamplesShown of `samples` (0 for
// silence): where the waveform pane's traces start.
int triggerIndex(const std::int16_t* samples);

// The waveform pane's look with the document's channel count (1: one trace, else two).
wavepane::WaveSettings waveSettings(int channels);

}  // namespace quenly
