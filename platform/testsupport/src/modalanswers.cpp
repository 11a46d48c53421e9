#include "testsupport/modalanswers.h"

#include <optional>

namespace testsupport {

void answerModalDialogs(platform::ModalDialogHook::Handler handler)
{
    static std::optional<platform::ModalDialogHook> hook;
    hook.reset();  // the previous answer goes before the next is installed
    if (handler)
        hook.emplace(std::move(handler));
}

}  // namespace testsupport
