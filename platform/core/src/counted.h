#pragma once
// The counting point every system call of the saving code passes (see savefile/syscalls.h).

namespace savefile::detail {

// Counts a call named `name`; false (errno set) when a test made this one fail. A test that asked
// for a kill here ends the process before the call.
bool proceed(const char* name);

}  // namespace savefile::detail
