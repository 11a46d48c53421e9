#pragma once
// The tests' answer to the program's modal dialogs, one handler at a time: unlike a scoped
// platform::ModalDialogHook it stays until replaced, so a fixture's helpers and test bodies can
// set it anywhere. A fixture's TearDown sets null so that no answer outlives its test.

#include "platform/modaldialog.h"

namespace testsupport {

// Answers every modal dialog from now on with `handler`, in place of the previous answer; null
// lets the dialogs run for real again.
void answerModalDialogs(platform::ModalDialogHook::Handler handler);

}  // namespace testsupport
