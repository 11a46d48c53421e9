#include "transfer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace fennick {

namespace {

// The system error number of the last failed socket call (named after the replay host's side).
int WSAGetLastError() { return errno; }

// By name first, then as a dotted IPv4 address.
bool resolvehost(const std::string& host, in_addr& address)
{
    if (const hostent* entry = gethostbyname(host.c_str());
        entry != nullptr && entry->h_addrtype == AF_INET && entry->h_addr_list[0] != nullptr) {
        std::memcpy(&address, entry->h_addr_list[0], sizeof address);
        return true;
    }
    return inet_aton(host.c_str(), &address) != 0;
}

// A pending error of the socket (a reset by the host), taken into errno; true when there is none.
bool noerror(int socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return false;
    }
    errno = error;
    return error == 0;
}

// The host's close alone does not say that it took the stream: a host that closed before reading
// answers the data that reaches it with a reset, which can arrive just after its close. The stream
// counts as taken once every byte sent (and the end of the stream) is acknowledged with no error.
// A reset also empties the send queue, so the error is checked again once the queue is empty.
bool streamacknowledged(int socket)
{
    constexpr int kPollMilliseconds = 10;
    constexpr int kPolls = 1000;  // 10 s for the last acknowledgement to arrive
    for (int i = 0; i < kPolls; ++i) {
        int unacknowledged = 0;
        if (!noerror(socket) || ioctl(socket, TIOCOUTQ, &unacknowledged) != 0) {
            return false;
        }
        if (unacknowledged == 0) {
            return noerror(socket);
        }
        poll(nullptr, 0, kPollMilliseconds);
    }
    errno = ETIMEDOUT;
    return false;
}

// Polls `socket` for `events` until `deadline`: true when ready (or in error, for the next call to
// report), false with errno set when the time ran out (ETIMEDOUT) or the poll failed.
bool readyby(int socket, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd wait{socket, events, 0};
        const int ready = poll(&wait, 1, static_cast<int>(std::clamp<decltype(left)>(left, 0, 60000)));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready == 0 && left <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
    }
}

// Waits until the socket takes more bytes (the host has taken some of those queued); false with
// errno ETIMEDOUT when that does not happen within `stall`, or with the error of a failed poll.
// Ready also means an error that the next send reports.
bool roomwithin(int socket, std::chrono::milliseconds stall)
{
    return readyby(socket, POLLOUT, std::chrono::steady_clock::now() + stall);
}

// Connects `socket` to `peer` within `wait`; false with errno set (ETIMEDOUT when the time ran out).
// The socket is left non-blocking (every later wait is a poll of its own).
bool connectwithin(int socket, const sockaddr_in& peer, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const int flags = fcntl(socket, F_GETFL);
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) {
        return false;
    }
    if (connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        return true;
    }
    if (errno != EINPROGRESS && errno != EINTR) {
        return false;
    }
    // The connection is made in the background; the socket turns writable once it is made or failed.
    return readyby(socket, POLLOUT, deadline) && noerror(socket);
}

}  // namespace

bool finishstream(int socket, std::chrono::milliseconds closeWait)
{
    if (shutdown(socket, SHUT_WR) != 0) {
        return false;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + closeWait;
    char discard[512];
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int timeout = static_cast<int>(std::clamp<decltype(left)>(left, 0, 60000));
        pollfd wait{socket, POLLIN, 0};
        const int ready = poll(&wait, 1, timeout);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return false;
        }
        if (ready == 0) {
            break;  // the host holds the connection open
        }
        const ssize_t n = recv(socket, discard, sizeof discard, 0);
        if (n == 0) {
            break;  // the host closed
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return false;
        }
        if (left <= 0) {
            break;  // a host that keeps sending is holding the connection open too
        }
    }
    return streamacknowledged(socket);
}

int replayport()
{
    const servent* service = getservbyname("finger", "tcp");
    return service != nullptr ? ntohs(static_cast<uint16_t>(service->s_port)) : 0;
}

long sendblock(int socket, const unsigned char* bytes, std::size_t length, std::chrono::milliseconds stall)
{
    std::size_t sent = 0;
    while (sent < length) {
        // Never blocking in send: a host that stops reading would hold it for ever.
        const ssize_t n = send(socket, bytes + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!roomwithin(socket, stall)) {
                return -1;
            }
            continue;
        }
        if (n <= 0) {
            return n < 0 ? static_cast<long>(n) : -1;
        }
        sent += static_cast<std::size_t>(n);
    }
    return static_cast<long>(sent);
}

int process(const std::string& host, std::FILE* input, const StreamFormat& format, int port,
            std::chrono::milliseconds closeWait, std::chrono::milliseconds sendStall,
            std::chrono::milliseconds connectWait)
{
    std::signal(SIGPIPE, SIG_IGN);

    in_addr address{};
    if (!resolvehost(host, address)) {
        std::fprintf(stderr, "unknown host: '%s'\n", host.c_str());
        return 1;
    }
    if (port == 0) {
        port = replayport();
        if (port == 0) {
            std::fprintf(stderr, "finger: unknown service\n");
            return 1;
        }
    }

    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) {
        std::fprintf(stderr, "socket error %d\n", WSAGetLastError());
        return 1;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    peer.sin_addr = address;
    if (!connectwithin(sock, peer, connectWait)) {
        std::fprintf(stderr, "connect error %d\n", WSAGetLastError());
        close(sock);
        return 1;
    }

    // fread fills the buffer up to end of input, so only the last block can be short (or odd).
    unsigned char data[kBlockDataBytes];
    for (;;) {
        const std::size_t count = std::fread(data, 1, sizeof data, input);
        if (count == 0) {
            break;
        }
        const auto wire = encodeblock(fillblock(data, count, format));
        if (sendblock(sock, wire.data(), wire.size(), sendStall) != static_cast<long>(wire.size())) {
            std::fprintf(stderr, "socket write error\n");
            close(sock);
            return 1;
        }
    }
    // Blocks that fit the socket buffers are "sent" even when the host has gone: only the host's
    // orderly close after the end of the stream shows that it took everything.
    if (!finishstream(sock, closeWait)) {
        std::fprintf(stderr, "socket close error %d\n", WSAGetLastError());
        close(sock);
        return 1;
    }
    close(sock);
    // An input that fails part-way has not been sent whole.
    if (std::ferror(input) != 0) {
        std::fprintf(stderr, "input read error\n");
        return 1;
    }
    return 0;
}

}  // namespace fennick
