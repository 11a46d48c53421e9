#pragma once
// Runs a built program as the run command starts it on a machine without a screen, until it has
// saved a snapshot of its window, and reports what happened.
//
// The program gets the test's environment with DISPLAY and WAYLAND_DISPLAY removed and
// QT_QPA_PLATFORM=offscreen, SUITE_SOUND=file, SUITE_SNAPSHOT=<png> and SUITE_SNAPSHOT_AFTER_MS=300
// set; `environment` then sets more or overrides these (a null value removes the variable). Its
// standard output and its error output are collected (the latter through a file in the test
// folder, removed afterwards). The call returns when the program ends (the snapshot ends it); a
// program that never ends is stopped by the test's time limit.

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct HeadlessRun {
    int exitStatus = -1;  // the exit code; -1 when it did not start or was killed by a signal
    std::string output;   // everything it wrote on standard output
    std::string errors;   // everything it wrote on standard error
    std::string png;      // where the snapshot was asked for (removed before the start)
};

using EnvSettings = std::vector<std::pair<std::string, const char*>>;

HeadlessRun runHeadless(const std::string& program, const std::string& png,
                        const std::vector<std::string>& arguments = {}, const EnvSettings& environment = {});

}  // namespace testsupport
