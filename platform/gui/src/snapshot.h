#pragma once
// Headless snapshots: with SUITE_SNAPSHOT set, save the main window as PNG after a time or a
// number of captured sound buffers, print the path and end the run: every event loop is told to
// end, so Application::run finishes through its exit step as a closed window would.

#include <string>

class QWidget;

namespace platform {

class Application;

// Reads the environment and arms the snapshot; nothing when SUITE_SNAPSHOT is unset.
void armSnapshot(Application& app);

// The run's exit status: 1 when a snapshot was taken but could not be written, else `status`.
int snapshotExitStatus(int status);

// Saves `window` as PNG at `path`, old-or-new (platform/filereplace.h); false with the reason in
// *error when it cannot be written whole.
bool saveWindowPng(QWidget* window, const char* path, std::string* error = nullptr);

}  // namespace platform
