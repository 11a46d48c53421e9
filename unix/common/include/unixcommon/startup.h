#pragma once
// Process settings every tool makes before its work.
//
// Lifecycle: each tool's entry point calls toolstartup() first.

namespace unixcommon {

// Ignores SIGXFSZ: a write past the file-size limit (ulimit -f) then fails with EFBIG and the
// tool's own error path reports it, instead of the signal ending the process without a word.
void toolstartup();

}  // namespace unixcommon
