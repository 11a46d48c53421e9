#pragma once
// The key a recording polls, and the terminal mode it polls in.
//
// Lifecycle: a recording holds a KeyPollScope from start to end, so that a key pressed at any
// moment is seen at once (not only after a line end); it then calls polledkey() between waits.

#include <termios.h>

namespace sigclass {

// The installed key source, else winkeyhit().
int polledkey();

// Switches a terminal on standard input to unbuffered, unechoed input and restores it.
class KeyPollScope {
public:
    KeyPollScope();
    ~KeyPollScope();
    KeyPollScope(const KeyPollScope&) = delete;
    KeyPollScope& operator=(const KeyPollScope&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

}  // namespace sigclass
