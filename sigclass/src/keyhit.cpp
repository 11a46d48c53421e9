// The key that stops a recording: Escape on the terminal of standard input.

#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "keypoll.h"
#include "sigclass/audio.h"

namespace sigclass {

namespace {

std::atomic<KeySource> keysource{nullptr};

constexpr int kEscape = 27;
constexpr int kEscapeCode = 1;  // what a recording waits for
constexpr int kOtherKey = 256;  // added to other bytes, so that no other key reads as Escape

// Standard input without line editing or echo, reads returning at once.
termios Immediate(termios t) {
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

}  // namespace

int winkeyhit() {
    if (!isatty(STDIN_FILENO)) return 0;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return 0;
    // Outside a KeyPollScope the terminal is switched for this one look only.
    const bool lineMode = (saved.c_lflag & ICANON) != 0;
    if (lineMode) {
        const termios now = Immediate(saved);
        tcsetattr(STDIN_FILENO, TCSANOW, &now);
    }
    unsigned char c = 0;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (lineMode) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (n != 1) return 0;
    return c == kEscape ? kEscapeCode : kOtherKey + c;
}

KeySource setkeysource(KeySource source) { return keysource.exchange(source); }

int polledkey() {
    const KeySource source = keysource.load();
    return source ? source() : winkeyhit();
}

KeyPollScope::KeyPollScope() {
    if (keysource.load() || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    const termios now = Immediate(saved_);
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &now) == 0;
}

KeyPollScope::~KeyPollScope() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

}  // namespace sigclass
