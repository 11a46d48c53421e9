#pragma once
// Writes past the file-size limit (RLIMIT_FSIZE, "ulimit -f") fail with EFBIG once SIGXFSZ is
// ignored; by default the signal ends the process instead, losing what it was about to report.
// Every program with windows calls this at start-up (platform/gui's Application::run does).

namespace platform {

// Ignores SIGXFSZ for the whole process; the writer then sees EFBIG. Safe to call more than once.
void ignoreFileSizeSignal();

}  // namespace platform
