/*
 * Runs dialogs through a replaceable function, or exec() when none is set; setting one returns the
 * previous for restoring.
 */
#include "dialogrunner.h"

#include <QDialog>

namespace quenly {

namespace {
ModalRunner& runner() {
  static ModalRunner r;
  return r;
}
}  // namespace

int runModal(QDialog& dialog) { return runner() ? runner()(dialog) : dialog.exec(); }

ModalRunner setModalRunner(ModalRunner r) {
  ModalRunner previous = std::move(runner());
  runner() = std::move(r);
  return previous;
}

}  // namespace quenly
