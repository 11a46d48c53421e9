#pragma once
// Where a finished table goes: appended to the parameter file, or piped to a newly started
// `voxtract` (found through PATH, started without a shell so no name can change the command).
//
// Lifecycle: _morvikflush opens one TableOutput per synthesis, writes through stream() and
// calls close(), which waits for `voxtract` to end. Any failure (open, write, close, or a
// synthesiser that is missing, dies or exits non-zero) is fatal through error().

#include <sys/types.h>

#include <csignal>
#include <cstdio>

namespace morvik {

class TableOutput {
public:
    static TableOutput toFile(const char* path);
    static TableOutput toSynthesiser();

    TableOutput(const TableOutput&) = delete;
    TableOutput& operator=(const TableOutput&) = delete;
    TableOutput(TableOutput&& other) noexcept;
    TableOutput& operator=(TableOutput&&) = delete;
    ~TableOutput();

    std::FILE* stream() const { return stream_; }
    void close();

private:
    TableOutput() = default;

    std::FILE* stream_ = nullptr;
    const char* path_ = nullptr;  // the parameter file, null for the pipe
    pid_t child_ = -1;
    struct sigaction previousPipeAction_ {};
};

}  // namespace morvik
