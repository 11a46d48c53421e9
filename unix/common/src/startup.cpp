/*
 * Changes the signal's handling for the whole process, and programs it executes inherit that.
 */
#include "unixcommon/startup.h"

#include <csignal>

namespace unixcommon {

void toolstartup() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace unixcommon
