#pragma once
// Fatal errors raised inside libraries that have no window (the ORV library and others).
//
// Lifecycle: a program with windows installs a presenter at start-up (platform/gui does this
// for every program it starts); a library calls reportFatal() and then exits with its own status.
// Without a presenter the title and message go to standard error.

namespace platform {

using FatalPresenter = void (*)(const char* title, const char* message);

// Installs the presenter and returns the previous one (null means standard error).
FatalPresenter setFatalPresenter(FatalPresenter presenter);

// Shows the message through the installed presenter, or prints "message" to standard error.
void reportFatal(const char* title, const char* message);

}  // namespace platform
