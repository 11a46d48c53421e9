#pragma once
// The tests' answer to the program's modal dialogs: one handler at a time (null: none), through
// the platform's dialog hook, so no dialog is ever shown.

#include <QDialog>

#include <functional>
#include <memory>

#include "platform/modaldialog.h"

namespace tarvix {

inline void SetModalRunner(std::function<int(QDialog&)> handler)
{
    static std::unique_ptr<platform::ModalDialogHook> hook;
    hook.reset();
    if (handler) hook = std::make_unique<platform::ModalDialogHook>(std::move(handler));
}

}  // namespace tarvix
