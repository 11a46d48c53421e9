#pragma once
// CCapturePane: what quenly's two panes share. Both take Start and Pause and receive the filled
// capture buffers (whichever pane opened the recorder), handing them to the document.
//
// Lifecycle: the main frame makes both panes in its splitter; the framework attaches them to the
// document. User-interface thread only.

#include "platform/view.h"

namespace quenly {

class CQuenlyDoc;

class CCapturePane : public platform::View {
 public:
  explicit CCapturePane(QWidget* parent = nullptr);
  CQuenlyDoc* doc() const;

 protected:
  bool event(QEvent* event) override;
};

}  // namespace quenly
