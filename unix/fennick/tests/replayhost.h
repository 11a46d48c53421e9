#pragma once
// A stand-in replay host for the tests: listens on 127.0.0.1 at an ephemeral port, accepts one
// connection on its own thread and records every byte until the client closes.
//
// Lifecycle: construct (listening at once), run the client against port(), then received()
// joins the thread and returns the bytes. Every wait is bounded (a few seconds) so a faulty
// client cannot hang the tests.

#include <cstddef>
#include <string>
#include <thread>

namespace fennicktest {

class ReplayHostStandIn {
public:
    // Record: reads until the client closes, then closes. ResetAfterFirstBytes: reads once, then
    // closes with a reset. CloseAtOnce: accepts and closes without reading. HoldOpen: reads until
    // the client has ended its stream, then keeps the connection open until release().
    // HoldOpenTalking: the same, sending bytes to the client all the while. StopReading: reads the
    // first `readFirst` bytes (or the whole stream, if shorter), then reads nothing more and keeps
    // the connection open until release().
    enum class Mode { Record, ResetAfterFirstBytes, CloseAtOnce, HoldOpen, HoldOpenTalking, StopReading };

    explicit ReplayHostStandIn(Mode mode = Mode::Record, std::size_t readFirst = 0);
    ~ReplayHostStandIn();

    int port() const { return port_; }
    // Joins the connection thread; the bytes received and whether a connection was accepted.
    std::string received();
    bool accepted() const { return accepted_; }
    // HoldOpen: lets the host close. heldUntilReleased(), after received(): whether it was still
    // holding then (false when its own bounded wait ran out first).
    void release();
    bool heldUntilReleased() const { return heldUntilReleased_; }

private:
    void serve();
    bool holdOpen(int connection);

    Mode mode_;
    std::size_t readFirst_;
    int listener_ = -1;
    int port_ = 0;
    bool accepted_ = false;
    bool heldUntilReleased_ = false;
    int release_[2] = {-1, -1};
    std::string bytes_;
    std::thread thread_;
};

// A port on 127.0.0.1 that is bound but not listening, so connecting to it is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 that listens but never accepts, its queue of waiting connections already
// full (one connection of its own): a new connection is never made, the host's SYNs being dropped.
class FullQueuePort {
public:
    FullQueuePort();
    ~FullQueuePort();
    int port() const { return port_; }

private:
    int listener_ = -1;
    int queued_ = -1;
    int port_ = 0;
};

}  // namespace fennicktest
