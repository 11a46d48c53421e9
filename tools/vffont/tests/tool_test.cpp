// The vffont command: only a plain file is read as a face, and the font is written old-or-new.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A face of two glyphs in the .jhf layout.
const char* const kFace =
    "  699  1JZ\n"
    "  700  6H\\RFRT RR\n"
    "YS[\n";

// A private folder, removed at the end.
class VffontTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/vffont-tool-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
        face_ = dir_ + "/face.jhf";
        std::ofstream(face_) << kFace;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // Runs vffont INPUT OUTPUT; files may be limited to `fileSizeLimit` bytes. The exit status, or
    // -1 when the program ended otherwise (the alarm that bounds a hang included).
    int run(const std::string& input, const std::string& output, rlim_t fileSizeLimit = RLIM_INFINITY) const
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(120);
            std::signal(SIGXFSZ, SIG_IGN);  // as for a full disk: the write fails, nothing ends the program
            std::freopen("/dev/null", "w", stderr);
            ::alarm(60);  // a bound on a hang, not a measurement
            ::execl(VFFONT_TOOL, VFFONT_TOOL, input.c_str(), output.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    std::string dir_;
    std::string face_;
};

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(VffontTool, AFaceIsConverted)
{
    const std::string out = dir_ + "/font.vf";
    ASSERT_EQ(run(face_, out), 0);
    EXPECT_EQ(contentOf(out).rfind("32: -8 8:", 0), 0u) << contentOf(out);
    EXPECT_EQ(names(), (std::vector<std::string>{"face.jhf", "font.vf"}));
}

// A folder once gave an empty font and status 0; a FIFO without a writer held the run.
TEST_F(VffontTool, AnInputThatIsNoPlainFileIsRefusedWithStatusOne)
{
    const std::string fifo = dir_ + "/pipe.jhf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir_ + "/folder.jhf");
    const std::string out = dir_ + "/font.vf";
    for (const std::string& input : {dir_ + "/folder.jhf", fifo, dir_ + "/missing.jhf", std::string("/dev/null")}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(run(input, out), 1);
        EXPECT_FALSE(fs::exists(out));
    }
}

// A write that fails (here past a file-size limit, as on a full disk) keeps the older font whole and
// leaves nothing beside it.
TEST_F(VffontTool, AFailedWriteKeepsTheOlderFont)
{
    std::string bigFace;
    for (int i = 0; i < 200; ++i)
        bigFace += "  700  6H\\RFRT RR\nYS[\n";
    std::ofstream(face_) << bigFace;
    const std::string out = dir_ + "/font.vf";
    std::ofstream(out) << "older font";
    EXPECT_EQ(run(face_, out, 1024), 1);
    EXPECT_EQ(contentOf(out), "older font");
    EXPECT_EQ(names(), (std::vector<std::string>{"face.jhf", "font.vf"}));
    fs::create_directory(dir_ + "/folder.vf");
    EXPECT_EQ(run(face_, dir_ + "/folder.vf"), 1);
    EXPECT_TRUE(fs::is_directory(dir_ + "/folder.vf"));
}

}  // namespace
