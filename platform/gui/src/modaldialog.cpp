#include "platform/modaldialog.h"

#include <QDialog>

namespace platform {

namespace {
ModalDialogHook* current = nullptr;
}  // namespace

ModalDialogHook::ModalDialogHook(Handler handler) : handler_(std::move(handler)), previous_(current)
{
    current = this;
}

ModalDialogHook::~ModalDialogHook()
{
    // Hooks are scoped, so the newest is destroyed first; unlinking keeps the chain sound anyway.
    if (current == this) {
        current = previous_;
        return;
    }
    for (ModalDialogHook* h = current; h; h = h->previous_)
        if (h->previous_ == this) {
            h->previous_ = previous_;
            break;
        }
}

int runModal(QDialog& dialog)
{
    ModalDialogHook* hook = current;
    if (!hook || !hook->handler_)
        return dialog.exec();
    ++hook->calls_;
    return hook->handler_(dialog);
}

}  // namespace platform
