#pragma once
// The fennick command line: options, the raw file or standard input, and the transfer.
//
// Lifecycle: main() calls runfennick() once with the real standard input and port 0 (the
// services database); tests call it with their own input stream, a loopback port and waits for
// the host's close, for a stalled send and for the connection of their own (see process()). Usage
// errors and an unreadable file end the program through error() with status 1; otherwise the
// result is the exit status: 0 after a complete transfer, 1 after a failed one.

#include "transfer.h"

#include <chrono>
#include <cstdio>

namespace fennick {

constexpr std::size_t kMaxHostName = 255;

int runfennick(int argc, char** argv, std::FILE* standardInput, int port = 0,
               std::chrono::milliseconds closeWait = kCloseWait, std::chrono::milliseconds sendStall = kSendStall,
               std::chrono::milliseconds connectWait = kConnectWait);

}  // namespace fennick
