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

}  // namespace

int winkeyhit() {
    if (!isatty(STDIN_FILENO)) return 0;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return 0;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char c = 0;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (n != 1) return 0;
    return c == kEscape ? kEscapeCode : kOtherKey + c;
}

KeySource setkeysource(KeySource source) { return keysource.exchange(source); }

// The source that recording polls.
int polledkey() {
    const KeySource source = keysource.load();
    return source ? source() : winkeyhit();
}

}  // namespace sigclass
