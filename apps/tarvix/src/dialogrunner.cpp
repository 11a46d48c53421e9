/*
 * Holds one replaceable runner for the whole program and hands it the modal dialogs, or calls
 * exec() while it is empty.
 */
#include "dialogrunner.h"

#include <QDialog>

namespace tarvix {

namespace {
ModalRunner& Runner()
{
    static ModalRunner r;
    return r;
}
}  // namespace

int RunModal(QDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }

ModalRunner SetModalRunner(ModalRunner r)
{
    ModalRunner previous = std::move(Runner());
    Runner() = std::move(r);
    return previous;
}

}  // namespace tarvix
