#include "capturepane.h"

#include "document.h"
#include "ids.h"

namespace quenly {

CCapturePane::CCapturePane(QWidget* parent) : platform::View(parent) {
  addCommand(kCmdStart, [this] {
    if (doc()) doc()->OnStart(this);
  });
  addCommand(kCmdPause, [this] {
    if (doc()) doc()->OnPause();
  });
}

CQuenlyDoc* CCapturePane::doc() const { return static_cast<CQuenlyDoc*>(document()); }

bool CCapturePane::event(QEvent* event) {
  if (event->type() == platform::WaveEvent::eventType()) {
    if (doc()) doc()->OnWimData(static_cast<platform::WaveEvent*>(event)->completion());
    return true;
  }
  return platform::View::event(event);
}

}  // namespace quenly
