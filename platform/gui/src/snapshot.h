#pragma once
// Headless snapshots: with SUITE_SNAPSHOT set, save the main window as PNG after a time or a
// number of captured sound buffers, print the path and end the process with status 0.

class QWidget;

namespace platform {

class Application;

// Reads the environment and arms the snapshot; nothing when SUITE_SNAPSHOT is unset.
void armSnapshot(Application& app);

// Saves `window` as PNG at `path`; false when it cannot be written.
bool saveWindowPng(QWidget* window, const char* path);

}  // namespace platform
