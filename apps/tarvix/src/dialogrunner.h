#pragma once
// Runs tarvix's modal dialogs. Tests install a runner that fills in and closes a dialog instead
// of showing it; without one, QDialog::exec() runs.

#include <functional>

class QDialog;

namespace tarvix {

// Returns QDialog::Accepted or QDialog::Rejected.
int RunModal(QDialog& dialog);

// The test runner (null restores exec()); returns the previous one.
using ModalRunner = std::function<int(QDialog& dialog)>;
ModalRunner SetModalRunner(ModalRunner runner);

}  // namespace tarvix
