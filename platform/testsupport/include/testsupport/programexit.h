#pragma once
// Ends a program that a test started with initInstance() as the user's File > Exit ends a real
// run: the frame closes (saveModified, then its destroy step), then the shell's end of run
// (Application::endInstance: exitInstance while the frame and document exist, then both are
// destroyed). A test of what a program keeps at exit reads the profile afterwards.

namespace platform {
class Application;
}

namespace testsupport {

// Picks File > Exit and ends the run; returns exitInstance()'s status. When the window refuses to
// close (a blocked command, a cancelled save question) nothing ends and the result is -1.
int exitProgram(platform::Application& app);

}  // namespace testsupport
