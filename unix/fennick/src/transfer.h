#pragma once
// Sending a raw sample stream to the replay host over TCP, one block per 4000 input bytes.
//
// Lifecycle: the command line (fennick.cpp) calls process() once per run; it connects, sends
// every block in input order, then shuts down its sending side and waits for the host to close
// (a host that resets the connection has not taken the stream) before closing. Messages for
// network failures go to standard error; process() returns 0 after a complete transfer and 1
// after a failure.

#include "block.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace fennick {

// The port of the "finger" service over TCP, where replay hosts listen; 0 when it is unknown.
int replayport();

// `port` 0 means the replay port of the services database; tests pass a port of their own.
int process(const std::string& host, std::FILE* input, const StreamFormat& format, int port = 0);

// Ends the stream: shuts down the sending side, reads (and drops) what comes until the host closes,
// then waits (at most 10 s) until the host has acknowledged every byte sent. False when that fails,
// the host resets the connection or the bytes stay unacknowledged (errno tells why).
bool finishstream(int socket);

// Sends all `length` bytes; the result is `length`, or the negative result of the failing send.
long sendblock(int socket, const unsigned char* bytes, std::size_t length);

}  // namespace fennick
