#pragma once
// Running a program's modal dialogs, and the hook through which tests answer them.
//
// Program code calls runModal(dialog) wherever it would call dialog.exec(). Without a hook the
// dialog runs modally and its result comes back. While a ModalDialogHook exists (tests), the
// dialog is handed to the hook's handler instead and never shown: the handler fills in the
// fields, may call accept()/reject(), and returns QDialog::Accepted or QDialog::Rejected, which
// runModal returns. Hooks nest: the newest one answers; destroying it brings back the one before.
// User-interface thread only.

#include <functional>

class QDialog;

namespace platform {

// Returns QDialog::Accepted or QDialog::Rejected (or what the hook's handler returns).
int runModal(QDialog& dialog);

class ModalDialogHook {
public:
    using Handler = std::function<int(QDialog& dialog)>;

    explicit ModalDialogHook(Handler handler);
    ~ModalDialogHook();
    ModalDialogHook(const ModalDialogHook&) = delete;
    ModalDialogHook& operator=(const ModalDialogHook&) = delete;

    // The dialogs this hook has answered.
    int calls() const { return calls_; }

private:
    friend int runModal(QDialog& dialog);
    Handler handler_;
    ModalDialogHook* previous_;
    int calls_ = 0;
};

}  // namespace platform
