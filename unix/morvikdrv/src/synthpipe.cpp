/*
 * Opens the destination of one table, either a file in append mode or a pipe to a child process,
 * and hides the difference behind a stdio stream. For the pipe, SIGPIPE is ignored from before the
 * child starts until close() has waited for it, and the earlier action is then restored. A child_
 * of -1 marks the file case, which is how close() decides whether there is a process to wait for.
 */
#include "synthpipe.h"

#include "unixcommon/fatal.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace morvik {

namespace {

constexpr const char* kSynthesiser = "voxtract";

pid_t startSynthesiser(int inputEnd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both pipe ends are close-on-exec, but this copy on descriptor 0 is not. The child therefore
    // keeps no write end, which would stop it from ever seeing the end of its input.
    posix_spawn_file_actions_adddup2(&actions, inputEnd, 0);

    // The synthesiser gets the default broken-pipe action even though this program ignores it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    char* argv[] = {const_cast<char*>(kSynthesiser), nullptr};
    pid_t child = -1;
    const int rc = posix_spawnp(&child, kSynthesiser, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? child : -1;
}

}  // namespace

TableOutput TableOutput::toFile(const char* path)
{
    TableOutput output;
    output.path_ = path;
    output.stream_ = std::fopen(path, "a");
    if (output.stream_ == nullptr) {
        error("unable to open '%s'", path);
    }
    return output;
}

TableOutput TableOutput::toSynthesiser()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error("unable to open pipe to '%s'", kSynthesiser);
    }
    TableOutput output;
    // A synthesiser that stops reading makes the writes fail (reported below) instead of
    // killing this program without a word.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &output.previousPipeAction_);

    // The parent's read end is closed straight after the start; if it stayed open, writes to a
    // dead child would fill the pipe and block instead of failing.
    output.child_ = startSynthesiser(ends[0]);
    ::close(ends[0]);
    if (output.child_ < 0) {
        ::close(ends[1]);
        error("unable to open pipe to '%s'", kSynthesiser);
    }
    output.stream_ = fdopen(ends[1], "w");
    if (output.stream_ == nullptr) {
        ::close(ends[1]);
        error("unable to open pipe to '%s'", kSynthesiser);
    }
    return output;
}

// Empties the source's stream and child, so its destructor neither closes the stream nor waits a
// second time.
TableOutput::TableOutput(TableOutput&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      path_(other.path_),
      child_(std::exchange(other.child_, -1)),
      previousPipeAction_(other.previousPipeAction_)
{
}

TableOutput::~TableOutput()
{
    if (stream_ != nullptr || child_ >= 0) {
        close();
    }
}

void TableOutput::close()
{
    // Must be read before fclose, which ends the stream's life. The fclose in turn must precede
    // waitpid: it flushes the last lines and gives the child its end of input, without which both
    // processes could wait for each other.
    const bool writeFailed = std::ferror(stream_) != 0;
    const bool closeFailed = std::fclose(stream_) != 0;
    stream_ = nullptr;
    if (child_ < 0) {
        if (writeFailed || closeFailed) {
            error("error writing '%s'", path_);
        }
        return;
    }

    int status = 0;
    pid_t done;
    // A signal handler may interrupt the wait while the child still runs, so only other failures
    // end the loop.
    do {
        done = waitpid(child_, &status, 0);
    } while (done < 0 && errno == EINTR);
    child_ = -1;
    sigaction(SIGPIPE, &previousPipeAction_, nullptr);

    // The synthesiser's own end is the likelier cause of a failed write, so it is told first.
    if (done < 0) {
        error("lost track of '%s'", kSynthesiser);
    }
    if (WIFSIGNALED(status)) {
        error("'%s' ended by signal %d", kSynthesiser, WTERMSIG(status));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        error("'%s' failed with exit status %d", kSynthesiser, WEXITSTATUS(status));
    }
    if (writeFailed || closeFailed) {
        error("error writing to '%s'", kSynthesiser);
    }
}

}  // namespace morvik
