#pragma once
// The system calls that replaceFile and writeAll make, counted, so that a test can make any one of
// them fail (ENOSPC, EIO) or end the process right before it (a kill), and check what is left.
// Other writers count their own calls through countedCall. Single-threaded: a test arms a fault,
// runs one save, and disarms it.

#include <functional>
#include <string>

namespace savefile {

// Counts a call named `name` that the caller is about to make; false (errno set) when a test made
// this one fail, and the caller then takes it as failed. A test that asked for a kill here ends
// the process before the call.
bool countedCall(const char* name);

}  // namespace savefile

namespace savefile::faults {

enum class Action { Fail, Kill };

// From now on the call numbered `index` (0 = the first counted call after arming) fails with
// `error`, or the process ends by SIGKILL right before it.
void arm(int index, Action action, int error = 0);
// From now on `work` runs right before the call numbered `index` (another program's doing at that
// moment, a second writer), and the call then goes ahead.
void armWork(int index, std::function<void()> work);
// From now on `hook` is asked right before every counted call (with its name); a non-zero result
// makes that call fail with that errno value. The hook may also act (a second writer). An empty
// hook (the default) asks nothing; disarm does not remove it.
void watch(std::function<int(const char* name)> hook);
// No fault; the count starts again at 0.
void disarm();
// Counted calls since the last arm or disarm.
int calls();
// The names of the counted calls since the last arm or disarm, in order ("write", "fsync", ...).
const std::string& trace();

}  // namespace savefile::faults
