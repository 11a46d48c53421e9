#pragma once
// Sending a raw sample stream to the replay host over TCP, one block per 4000 input bytes.
//
// Lifecycle: the command line (fennick.cpp) calls process() once per run; it connects, sends
// every block in input order, then shuts down its sending side and waits a bounded time for the
// host to close (a host that resets the connection has not taken the stream) before closing. Messages for
// network failures go to standard error; process() returns 0 after a complete transfer and 1
// after a failure.

#include "block.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace fennick {

// The port of the "finger" service over TCP, where replay hosts listen; 0 when it is unknown.
int replayport();

// How long, after the last block, the host is given to close the connection. A host that holds
// it open longer has the transfer ended by fennick (see finishstream).
constexpr std::chrono::milliseconds kCloseWait{5000};

// How long a send may go without the host taking a single byte: a host that stops reading in the
// middle of the stream ends the transfer after this long, as a failed write.
constexpr std::chrono::milliseconds kSendStall{30000};

// How long the connection may take to be made: a host that listens but never accepts (its queue
// of waiting connections full) or never answers ends the transfer after this long with "connect
// error 110" (ETIMEDOUT), where the system alone would wait over two minutes.
constexpr std::chrono::milliseconds kConnectWait{30000};

// `port` 0 means the replay port of the services database; tests pass a port of their own, and
// waits of their own.
int process(const std::string& host, std::FILE* input, const StreamFormat& format, int port = 0,
            std::chrono::milliseconds closeWait = kCloseWait, std::chrono::milliseconds sendStall = kSendStall,
            std::chrono::milliseconds connectWait = kConnectWait);

// Ends the stream: shuts down the sending side, reads (and drops) what comes until the host closes
// or `closeWait` has passed, then waits (at most 10 s) until the host has acknowledged every byte
// sent. False when that fails, the host resets the connection or the bytes stay unacknowledged
// (errno tells why). A host that holds the connection open past the wait, having acknowledged
// everything, has taken the stream.
bool finishstream(int socket, std::chrono::milliseconds closeWait = kCloseWait);

// Sends all `length` bytes; the result is `length`, or the negative result of the failing send
// (-1 with errno ETIMEDOUT when the host took no byte for `stall`).
long sendblock(int socket, const unsigned char* bytes, std::size_t length,
               std::chrono::milliseconds stall = kSendStall);

}  // namespace fennick
