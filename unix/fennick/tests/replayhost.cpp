/*
 * Gives the tests loopback peers that behave well or badly on purpose: one that serves a single
 * connection on a thread, one that refuses connections and one whose queue is full. The serving
 * thread writes its results to plain fields without a lock, so they are settled only once
 * received() has joined it. A pipe carries the release signal from the test to that thread.
 */
#include "replayhost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace fennicktest {

namespace {

constexpr int kWaitMs = 10000;
// Upper bound on what is recorded (64 MiB), so a client that never stops sending cannot grow
// bytes_ without end.
constexpr std::size_t kMaxRecorded = 64u << 20;

int boundLoopbackSocket(int& port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot bind a loopback socket");
    }
    // Binding to port 0 lets the system pick a free port; getsockname() tells which one it picked.
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return s;
}

// True also at end of stream or on a socket error, which the following read or accept then
// reports; false after 10 s of silence.
bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, kWaitMs) == 1;
}

}  // namespace

// The pipe and the listening socket exist before the thread starts, because serve() uses both. A
// client may connect as soon as the constructor returns: the system queues the connection until
// accept().
ReplayHostStandIn::ReplayHostStandIn(Mode mode, std::size_t readFirst) : mode_(mode), readFirst_(readFirst)
{
    if (pipe(release_) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    listener_ = boundLoopbackSocket(port_);
    listen(listener_, 1);
    thread_ = std::thread([this] { serve(); });
}

// Joins before closing, since the thread may still be polling these descriptors. A host left
// holding its connection without release() delays this until its own wait runs out.
ReplayHostStandIn::~ReplayHostStandIn()
{
    if (thread_.joinable()) {
        thread_.join();
    }
    close(listener_);
    close(release_[0]);
    close(release_[1]);
}

void ReplayHostStandIn::release()
{
    // The byte stays in the pipe, so a release() made before the thread reaches holdOpen() still
    // counts.
    if (write(release_[1], "r", 1) != 1) {
        throw std::runtime_error("cannot release the host");
    }
}

std::string ReplayHostStandIn::received()
{
    // The join makes bytes_ complete and free of concurrent writes; a second call finds nothing to
    // join and returns the same bytes.
    if (thread_.joinable()) {
        thread_.join();
    }
    return bytes_;
}

void ReplayHostStandIn::serve()
{
    if (!readable(listener_)) {
        return;
    }
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) {
        return;
    }
    accepted_ = true;
    if (mode_ == Mode::CloseAtOnce) {
        close(connection);
        return;
    }
    char chunk[65536];
    const std::size_t limit = mode_ == Mode::StopReading ? readFirst_ : kMaxRecorded;
    // The limit is tested first, so StopReading with readFirst 0 goes straight to holding without
    // waiting for data.
    while (bytes_.size() < limit && readable(connection)) {
        // Never asks for more than the limit leaves: with readFirst 100000 and 65536 bytes
        // recorded, the next read takes at most 34464.
        const ssize_t n = read(connection, chunk, std::min(sizeof chunk, limit - bytes_.size()));
        if (n <= 0) {
            break;
        }
        bytes_.append(chunk, static_cast<std::size_t>(n));
        if (mode_ == Mode::ResetAfterFirstBytes) {
            linger abort{1, 0};  // close with a reset, as a host that dies mid-transfer
            setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            break;
        }
    }
    if (mode_ == Mode::HoldOpen || mode_ == Mode::HoldOpenTalking || mode_ == Mode::StopReading) {
        heldUntilReleased_ = holdOpen(connection);
    }
    close(connection);
}

// Waits (a bounded time) for release(), talking meanwhile in HoldOpenTalking mode until the
// client's end of the connection is gone; true when released in time.
bool ReplayHostStandIn::holdOpen(int connection)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    bool talking = mode_ == Mode::HoldOpenTalking;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waits[2] = {{release_[0], POLLIN, 0}, {connection, POLLOUT, 0}};
        // The time check comes first because poll() takes a negative timeout as waiting for ever.
        // Once talking has stopped, the connection is left out of the poll, as a dead socket would
        // report itself ready on every turn.
        if (left.count() <= 0 || poll(waits, talking ? 2 : 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        if ((waits[0].revents & POLLIN) != 0) {
            return true;
        }
        // EAGAIN only means that the client is not reading and the buffer is full, so talking goes
        // on; another error ends it, but the wait for release() continues.
        if (send(connection, "still here", 10, MSG_DONTWAIT | MSG_NOSIGNAL) < 0 && errno != EAGAIN) {
            talking = false;
        }
    }
}

// The socket stays bound for the object's lifetime, which keeps the port from being handed to
// another listener.
RefusingPort::RefusingPort() { socket_ = boundLoopbackSocket(port_); }

RefusingPort::~RefusingPort() { close(socket_); }

FullQueuePort::FullQueuePort()
{
    listener_ = boundLoopbackSocket(port_);
    // A backlog of 0 holds one waiting connection; the queue counts as full once it holds it.
    if (listen(listener_, 0) != 0) {
        throw std::runtime_error("cannot listen on a loopback socket");
    }
    // This connection is kept open and never accepted, so it holds the only place in the queue.
    // Its connect() succeeds because the system completes the handshake without accept().
    queued_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    if (queued_ < 0 || connect(queued_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot fill the queue of a loopback socket");
    }
    // Readable once the connection waits in the queue to be accepted.
    if (!readable(listener_)) {
        throw std::runtime_error("the queue of a loopback socket did not fill");
    }
}

FullQueuePort::~FullQueuePort()
{
    close(queued_);
    close(listener_);
}

}  // namespace fennicktest
