#pragma once
// Runs quenly's modal dialogs. Tests install a runner that fills in and closes a dialog instead of
// showing it; without one, QDialog::exec() runs.

#include <functional>

class QDialog;

namespace quenly {

// Returns QDialog::Accepted or QDialog::Rejected.
int runModal(QDialog& dialog);

// The test runner (null restores exec()); returns the previous one.
using ModalRunner = std::function<int(QDialog& dialog)>;
ModalRunner setModalRunner(ModalRunner runner);

}  // namespace quenly
