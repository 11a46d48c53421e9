#pragma once
// Helpers for the tests of the command-line tools: a scratch directory that removes itself, and
// running a built program as a child process with its output and exit status collected.
//
// Lifecycle: a test makes a ScratchDir, writes its fixtures into it, runs programs with
// runProgram() and reads what they wrote; the directory goes when the ScratchDir does.

#include <string>
#include <vector>

namespace unixtest {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes (or replaces) a file in the directory and returns its path.
    std::string write(const std::string& name, const std::string& bytes, bool executable = false) const;
    // The whole content of a file; empty when it does not exist.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
};

struct RunResult {
    int exitStatus = -1;  // the status passed to exit, or -1 when killed
    int signal = 0;       // the signal that ended the child, 0 when it exited
    std::string out;
    std::string err;
};

struct RunOptions {
    std::vector<std::string> env;  // "NAME=value" entries added to (or replacing in) this environment
    std::string stdinPath;         // empty: /dev/null
    long fileSizeBlocks = -1;      // a file-size limit in 512-byte blocks (SIGXFSZ at its default); -1: none
};

// Runs `program` with `args` (argv[1]...). A child still running after a generous bound is killed.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

// Bytes of a file anywhere; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace unixtest
