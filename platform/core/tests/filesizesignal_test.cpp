#include "platform/filesizesignal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the child reports through its exit status.
constexpr int kWroteEverything = 10;
constexpr int kFailedWithEfbig = 11;
constexpr int kOtherFailure = 12;

// In a child: limits files to 1024 bytes, then writes 4096 bytes to `path`.
[[noreturn]] void writePastTheLimit(const std::string& path, bool ignoreSignal)
{
    if (ignoreSignal)
        platform::ignoreFileSizeSignal();
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(kOtherFailure);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        _exit(kOtherFailure);
    const std::vector<char> bytes(4096, 'x');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
            _exit(errno == EFBIG ? kFailedWithEfbig : kOtherFailure);
        done += static_cast<std::size_t>(n);
    }
    _exit(kWroteEverything);
}

struct LimitCase {
    bool ignoreSignal;
    bool killedBySignal;
    int exitStatus;  // when not killed
};

class FileSizeSignal : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeSignal, WriteAcrossTheLimit)
{
    const LimitCase c = GetParam();
    char pattern[] = "/tmp/filesize-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        writePastTheLimit(pattern, c.ignoreSignal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    struct stat written {};
    const bool statted = ::stat(pattern, &written) == 0;
    ::unlink(pattern);
    if (c.killedBySignal) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        return;
    }
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
    // The bytes below the limit were written before the failure.
    ASSERT_TRUE(statted);
    EXPECT_EQ(written.st_size, 1024);
}

// Without the call the default action ends the writer: that is the case the call exists for.
INSTANTIATE_TEST_SUITE_P(Limits, FileSizeSignal,
                         ::testing::Values(LimitCase{true, false, kFailedWithEfbig}, LimitCase{false, true, 0}));

}  // namespace
