#include "platform/filesizesignal.h"

#include <csignal>

namespace platform {

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
