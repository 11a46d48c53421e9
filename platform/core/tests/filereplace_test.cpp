#include "platform/filereplace.h"
#include "savefile/syscalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

namespace fs = std::filesystem;
namespace faults = savefile::faults;

// A private folder, removed at the end.
class FileReplace : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/filereplace-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
        path_ = dir_ + "/out.pdf";
    }
    void TearDown() override
    {
        faults::disarm();
        platform::setFileReplaceFaultHook(nullptr, nullptr);
        fs::remove_all(dir_);
    }
    // The names in the folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    std::string dir_;
    std::string path_;
};

// The counted calls of one replaceFile of `path`, in order ("create write fsync rename close").
std::vector<std::string> stepsOfASave(const std::string& path)
{
    faults::disarm();
    EXPECT_TRUE(platform::replaceFile(path, "probe"));
    std::istringstream trace(faults::trace());
    std::vector<std::string> steps;
    for (std::string step; trace >> step;)
        steps.push_back(step);
    faults::disarm();
    return steps;
}

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(FileReplace, WritesANewFileAndReplacesAnOldOneWhole)
{
    ASSERT_TRUE(platform::replaceFile(path_, "first"));
    EXPECT_EQ(contentOf(path_), "first");
    const std::string big(300000, 'b');
    ASSERT_TRUE(platform::replaceFile(path_, big));
    EXPECT_EQ(contentOf(path_), big);
    ASSERT_TRUE(platform::replaceFile(path_, ""));
    EXPECT_EQ(contentOf(path_), "");
    EXPECT_EQ(names(), std::vector<std::string>{"out.pdf"});
}

TEST_F(FileReplace, KeepsTheOldModeAndGivesANewFileTheUmasksMode)
{
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(platform::replaceFile(path_, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::chmod(path_.c_str(), 0604), 0);
    ASSERT_TRUE(platform::replaceFile(path_, "again"));
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ::umask(mask);
}

// Every step failing: the old file stays as it was and nothing else is left. The close comes after
// the synced file is renamed into place, so a failing close no longer changes what is there.
TEST_F(FileReplace, AFailureAtAnyStepLeavesTheOldFileAndNoTemporary)
{
    const std::vector<std::string> steps = stepsOfASave(path_);
    ASSERT_EQ(steps, (std::vector<std::string>{"create", "write", "fsync", "rename", "close"}));
    for (std::size_t at = 0; at < steps.size(); ++at) {
        SCOPED_TRACE(steps[at]);
        put(path_, "old content");
        faults::arm(int(at), faults::Action::Fail, ENOSPC);
        std::string error;
        const bool written = platform::replaceFile(path_, "new content", &error);
        faults::disarm();
        if (steps[at] == "close") {
            EXPECT_TRUE(written) << error;
            EXPECT_EQ(contentOf(path_), "new content");
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(error, std::strerror(ENOSPC));
            EXPECT_EQ(contentOf(path_), "old content");
        }
        EXPECT_EQ(names(), std::vector<std::string>{"out.pdf"});
    }
}

// The test hook of callers that name the steps: each step is asked in the order the save makes it,
// and a step it fails fails the save as the counted call would.
TEST_F(FileReplace, TheStepHookSeesEachStepAndFailsTheOneItNames)
{
    static std::vector<platform::FileReplaceStep> seen;
    seen.clear();
    platform::setFileReplaceFaultHook(
        [](platform::FileReplaceStep step, void*) {
            seen.push_back(step);
            return step == platform::FileReplaceStep::Rename ? EIO : 0;
        },
        nullptr);
    put(path_, "old content");
    std::string error;
    const bool written = platform::replaceFile(path_, "new content", &error);
    platform::setFileReplaceFaultHook(nullptr, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, std::strerror(EIO));
    using S = platform::FileReplaceStep;
    EXPECT_EQ(seen, (std::vector<S>{S::Create, S::Write, S::Sync, S::Rename, S::Close}));
    EXPECT_EQ(contentOf(path_), "old content");
    EXPECT_EQ(names(), std::vector<std::string>{"out.pdf"});
    EXPECT_TRUE(platform::replaceFile(path_, "after"));
    EXPECT_EQ(contentOf(path_), "after");
}

// A real full disk: a file-size limit stops the write part of the way (EFBIG, as SIGXFSZ is ignored).
TEST_F(FileReplace, AWriteCutShortByTheFileSizeLimitFails)
{
    put(path_, "old content");
    // The signal setting and the limit are the process's: both are put back before any check.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = platform::replaceFile(path_, std::string(10000, 'n'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(contentOf(path_), "old content");
    EXPECT_EQ(names(), std::vector<std::string>{"out.pdf"});
}

TEST_F(FileReplace, AFolderThatTakesNoFileFails)
{
    std::string error;
    EXPECT_FALSE(platform::replaceFile(dir_ + "/missing/out.pdf", "x", &error));
    EXPECT_EQ(error, std::strerror(ENOENT));
    EXPECT_TRUE(names().empty());
}

// What is not a plain file is refused without being opened: a FIFO with no reader never waits.
TEST_F(FileReplace, ANonPlainTargetIsRefusedWithoutWaiting)
{
    const std::string fifo = dir_ + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir_ + "/folder";
    fs::create_directory(folder);
    for (const std::string& target : {fifo, folder}) {
        SCOPED_TRACE(target);
        std::string error;
        auto done = std::async(std::launch::async, [&] { return platform::replaceFile(target, "x", &error); });
        // A bound on a hang, not a measurement.
        ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the write waited";
        EXPECT_FALSE(done.get());
        EXPECT_EQ(error, "not a plain file");
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(names(), (std::vector<std::string>{"folder", "pipe"}));
}

// A second writer of the same path runs to its end in the middle of the first one, at each step:
// both succeed, the file is whole (the later rename's), and no temporary is left.
TEST_F(FileReplace, TwoWritersOfOnePathAtOnceBothFinishWhole)
{
    const std::vector<std::string> steps = stepsOfASave(path_);
    ASSERT_FALSE(steps.empty());
    for (std::size_t at = 0; at < steps.size(); ++at) {
        SCOPED_TRACE(steps[at]);
        put(path_, "old");
        bool secondWritten = false;
        faults::armWork(int(at), [&] { secondWritten = platform::replaceFile(path_, std::string(5000, '2')); });
        EXPECT_TRUE(platform::replaceFile(path_, std::string(7000, '1')));
        faults::disarm();
        EXPECT_TRUE(secondWritten);
        // The first writer's rename comes last unless the second one ran after it (at the close).
        const bool firstRenamedLast = std::find(steps.begin() + long(at), steps.end(), "rename") != steps.end();
        EXPECT_EQ(contentOf(path_), firstRenamedLast ? std::string(7000, '1') : std::string(5000, '2'));
        EXPECT_EQ(names(), std::vector<std::string>{"out.pdf"});
    }
}

}  // namespace
