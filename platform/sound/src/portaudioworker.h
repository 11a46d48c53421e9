#pragma once
// PortAudio's calls, one at a time on a thread of their own, each waited for within a deadline.
//
// Opening, starting, stopping and closing a stream wait on the sound server (a JACK server's
// process cycle, for one); a server that has gone away or stopped running its cycles would hold
// the caller for minutes. The caller waits here at most the deadline: a call that has not begun
// by then never runs, one that has begun is abandoned (it runs on, and its clean-up runs after it
// on the worker). Calls after an abandoned one wait behind it and so, while it is stuck, run out
// their own deadlines: every PortAudio call then fails in bounded time.

#include <chrono>
#include <functional>

namespace platform {

// One such thread. Its thread and queue live as long as the process (never destroyed: a thread
// stuck in a call must not meet a destroyed queue at exit), whatever becomes of this object.
class PortAudioThread {
public:
    PortAudioThread();
    PortAudioThread(const PortAudioThread&) = delete;
    PortAudioThread& operator=(const PortAudioThread&) = delete;

    // Runs `call` on the thread and waits for it at most `deadline`. True when it ran to the end in
    // time. False when it did not: `cleanUp` (when given) then runs on the thread once `call` has
    // ended, if it ever does; when `call` had not begun, neither runs.
    bool call(const std::function<void()>& call, std::chrono::milliseconds deadline, std::function<void()> cleanUp = {});

private:
    struct State;
    State* state_;
};

// PortAudioThread::call on one thread kept for the process.
bool onPortAudioThread(const std::function<void()>& call, std::chrono::milliseconds deadline,
                       std::function<void()> cleanUp = {});

}  // namespace platform
