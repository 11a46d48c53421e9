#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "plotrecorder.h"
#include "sigclass/graph.h"
#include "sigclass/vekdevice.h"
#include "tempdir.h"
#include "vek/device.h"
#include "vek/lines.h"

using namespace sigclass;

namespace {

// A base directory holding a device map, and the variables that choose a device.
class DeviceSelection : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(base.path / "data");
        setenv("ORVBASE", base.path.c_str(), 1);
        for (const char* v : {"GFORCE", "GTERM", "TERM", "GPRINT"}) unsetenv(v);
        PlotRecorder::registerDriver();
        plotrec.clear();
    }
    void TearDown() override { vekclose(0); }
    void Map(const std::string& text) { std::ofstream(base.file("data/vekmap")) << text; }

    TempDir base;
};

TEST_F(DeviceSelection, NamesAndCodesResolveThroughTheMap) {
    const struct {
        const char* name;
        char code;
        std::string map;
        std::vector<std::pair<const char*, const char*>> env;
        char device;
        int param;
    } cases[] = {
        {"terminal name, last line wins", 0, "o 0 plotter\nT 3 plotter\nT 4 other\n",
         {{"GFORCE", "1"}, {"GTERM", "plotter"}, {"TERM", "other"}}, 'T', 3},
        {"TERM when GTERM is unset", ' ', "T 4 other\n", {{"GFORCE", "1"}, {"TERM", "other"}}, 'T', 4},
        {"printer name", 1, "T 2 lp\n", {{"GPRINT", "lp"}}, 'T', 2},
        {"code by its map line", 'T', "T 5 whatever\nT 6 another\n", {}, 'T', 6},
        {"long names are read safely", 'T', "o 1 " + std::string(5000, 'n') + "\nT 7 x\n", {}, 'T', 7},
        {"past a line of blanks", 'T', "o 1 a\n   \nT 8 x\n", {}, 'T', 8},
        {"past a tab", 0, "o 1 a\n\t\nT 9 plotter\n", {{"GFORCE", "1"}, {"TERM", "plotter"}}, 'T', 9},
        {"past an empty line, tabs between fields", 1, "o 1 a\n\nT\t10\tlp\n", {{"GPRINT", "lp"}}, 'T', 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* v : {"GFORCE", "GTERM", "TERM", "GPRINT"}) unsetenv(v);
        for (const auto& [k, v] : c.env) setenv(k, v, 1);
        Map(c.map);
        vekdevice(c.code, nullptr, 0);
        EXPECT_EQ(vekstate.devcode, c.device);
        EXPECT_EQ(vekstate.subtype, c.param);
        EXPECT_EQ(vekstate.out, stdout);  // the recorder has no output of its own
        EXPECT_EQ(vekstate.devwidth, 1001);
        vekclose(0);
    }
}

// What is not a plain device map of a few kilobytes holds no entries and is named on standard
// error: a FIFO (whose open would wait for a writer), a folder, a map past 64 KiB even when its first
// line is good. Without the map's line the name resolves to no device here, and the program ends
// with both messages. A map of exactly 64 KiB is read.
TEST_F(DeviceSelection, WhatIsNotAPlainDeviceMapHoldsNoEntries) {
    const std::string path = base.file("data/vekmap");
    const std::string good = "T 5 plotter\n";
    setenv("GFORCE", "1", 1);
    setenv("GTERM", "plotter", 1);
    const struct {
        const char* name;
        std::function<void()> make;
        const char* warning;  // after the path
    } refused[] = {
        {"fifo", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "' is not a regular file; ignored"},
        {"folder", [&] { std::filesystem::create_directory(path); }, "' is not a regular file; ignored"},
        {"over 64 KiB", [&] { Map(good + std::string((1 << 16) + 1 - good.size(), '\n')); },
         "' is larger than 65536 bytes; ignored"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        c.make();
        EXPECT_EXIT(vekdevice(0, nullptr, 0), testing::ExitedWithCode(1),
                    "vekdevice: '" + path + c.warning + "\n.*unable to set graphics device type for 'plotter'");
    }
    std::filesystem::remove_all(path);
    Map(good + std::string((1 << 16) - good.size(), '\n'));
    testing::internal::CaptureStderr();
    vekdevice(0, nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(vekstate.devcode, 'T');
    EXPECT_EQ(vekstate.subtype, 5);
}

TEST_F(DeviceSelection, RedirectedOutputGetsTheMetafile) {
    if (isatty(STDOUT_FILENO)) GTEST_SKIP() << "standard output is a terminal";
    Map("T 0 plotter\n");
    setenv("GTERM", "plotter", 1);
    const std::string path = base.file("plot.meta");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    vekdevice(0, out, 0);
    EXPECT_EQ(vekstate.devcode, 'o');  // the map is not read
    EXPECT_EQ(vekstate.out, out);
    vekline(5, 0.1f, 0.1f, 0.9f, 0.9f);
    vekclose(0);  // the metafile driver closes its stream
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

TEST_F(DeviceSelection, UnresolvedDevicesEndTheProgram) {
    EXPECT_EXIT(vekdevice('T', nullptr, 0), testing::ExitedWithCode(1),
                "\\(vek\\) unable to set graphics device type for 'T'");
    setenv("GFORCE", "1", 1);
    EXPECT_EXIT(vekdevice(0, nullptr, 0), testing::ExitedWithCode(1), "type for ''");
    Map("T 0 lp\n");
    EXPECT_EXIT(vekdevice(1, nullptr, 0), testing::ExitedWithCode(1), "type for ''");  // GPRINT unset: 'D'
}

// Plots into a graph of this device code and ends with status 7 without closing it.
void PlotThenQuit(char code) {
    Graph g(1, 1, "t", code);
    const double y[3] = {1, 2, 3};
    g.Plot(y, 3, 1);
    std::_Exit(7);
}

// This test program has no window library: a map that sends a code or a name to the window
// driver ('W') leaves a device that cannot be used here, and the program says so and ends instead
// of drawing nothing and then waiting for a key.
TEST_F(DeviceSelection, TheWindowDeviceIsRefusedWithoutTheWindowLibrary) {
    const struct {
        const char* what;
        char code;
        const char* env;
        const char* value;
        const char* map;
        const char* name;
    } cases[] = {
        {"by its code", 'W', nullptr, nullptr, "W 0 x\n", "W"},
        {"by terminal name", 0, "GTERM", "xterm", "o 0 meta\nW 2 xterm\n", "xterm"},
        {"by printer name", 1, "GPRINT", "lp", "W 1 lp\n", "lp"},
        {"without a map line", 'W', nullptr, nullptr, "T 0 x\n", "W"},
    };
    setenv("GFORCE", "1", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.env) setenv(c.env, c.value, 1);
        Map(c.map);
        EXPECT_EXIT(
            {
                vekdevice(c.code, nullptr, 0);
                std::_Exit(7);
            },
            testing::ExitedWithCode(1), std::string("unable to set graphics device type for '") + c.name + "'");
        EXPECT_EXIT(PlotThenQuit(c.code), testing::ExitedWithCode(1), "unable to set graphics device type");
        if (c.env) unsetenv(c.env);
    }
}

TEST_F(DeviceSelection, CloseClearPauseAndOutlines) {
    Map("T 0 x\n");
    vekclose(0);  // nothing open: nothing happens
    EXPECT_EQ(plotrec.closes, 0);
    vekdevice('T', nullptr, 0);
    EXPECT_EQ(plotrec.begins, 1);
    EXPECT_EQ(vekpause(), 'p');
    vekbox(7, 0.25f, 0.25f, 0.75f, 0.5f);
    vekdevbox(8, 10, 10, 20, 30);
    vekflush();
    int seven = 0;
    for (const PlotLine& l : plotrec.lines) seven += l.colour == 7 ? static_cast<int>(l.xy.size()) : 0;
    EXPECT_EQ(seven, 10);  // one closed polyline of five points
    EXPECT_GT(plotrec.countColour(8), 0);
    vekclose(2);
    EXPECT_EQ(plotrec.clears, 1);
    EXPECT_EQ(plotrec.closes, 1);
    vekclose(0);
    EXPECT_EQ(plotrec.closes, 1);
}

TEST_F(DeviceSelection, GraphOpensByCodeAndCloses) {
    Map("T 0 x\n");
    {
        Graph g(1, 1, "t", 'T');
        const double y[3] = {1, 2, 3};
        g.Plot(y, 3, 1);  // opens the closed graph first
        EXPECT_EQ(g.State(), 2);
        EXPECT_EQ(plotrec.begins, 1);
        g.NewPage();
        EXPECT_EQ(plotrec.clears, 1);
        g.Close();
        EXPECT_EQ(g.State(), 0);
        EXPECT_EQ(plotrec.closes, 1);
        g.NewPage();  // a closed graph opens again
        EXPECT_EQ(plotrec.begins, 2);
    }
    EXPECT_EQ(plotrec.closes, 2);  // the destructor closes
}

// Closing with flag 1 pauses the device first, when (and only when) it writes to standard output.
TEST_F(DeviceSelection, ClosingPausesADeviceOnStandardOutput) {
    Map("T 0 x\n");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const struct {
        std::FILE* out;
        int flags;
        int pauses;
    } cases[] = {{stdout, 1, 1}, {stdout, 3, 1}, {stdout, 0, 0}, {stdout, 2, 0}, {file, 1, 0}};
    for (const auto& c : cases) {
        plotrec.clear();
        vekdevice('T', c.out, 0);
        vekclose(c.flags);
        EXPECT_EQ(plotrec.pauses, c.pauses) << (c.out == stdout ? "stdout" : "file") << " flags " << c.flags;
        EXPECT_EQ(plotrec.closes, 1);
    }
    std::fclose(file);
}

// In a child process: draws one plot into a metafile on standard output (sent to `path`), closes
// it through the graph or straight through the device, and exits 0 when the key waiting on
// standard input is still there.
void DrawMetafileAndClose(const std::string& path, bool throughGraph) {
    std::fflush(stdout);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(file, STDOUT_FILENO);
    int keys[2];
    if (::pipe(keys) != 0 || ::write(keys[1], "q", 1) != 1) std::exit(5);
    ::close(keys[1]);
    ::dup2(keys[0], STDIN_FILENO);
    Graph g(1, 1, "t", 0);  // standard output is not a terminal: the metafile
    const double y[3] = {1, 2, 3};
    g.Plot(y, 3, 1);
    if (throughGraph) g.Close();
    else vekclose(0);
    std::fflush(stdout);
    std::exit(std::getchar() == 'q' ? 0 : 4);
}

// Closing a graph pauses an interactive device, but a metafile on standard output gets nothing
// but its records, and no key is taken from standard input for it.
TEST_F(DeviceSelection, ClosingAMetafileGraphNeitherRingsNorWaits) {
    Map("o 0 meta\n");
    const std::string byGraph = base.file("graph.vek"), byDevice = base.file("device.vek");
    for (const std::string& path : {byGraph, byDevice}) {
        EXPECT_EXIT(DrawMetafileAndClose(path, path == byGraph), testing::ExitedWithCode(0), "") << path;
    }
    std::ifstream graph(byGraph, std::ios::binary), device(byDevice, std::ios::binary);
    const std::string graphBytes{std::istreambuf_iterator<char>(graph), {}};
    const std::string deviceBytes{std::istreambuf_iterator<char>(device), {}};
    EXPECT_FALSE(graphBytes.empty());
    EXPECT_EQ(graphBytes, deviceBytes);
}

// A program's own blocks, which its at-exit work (a container's destructor) frees.
void* programBlocks[97];

void FreeAtExit() {
    for (void*& block : programBlocks) {
        std::free(block);
        block = nullptr;
    }
    for (int i = 1; i < 64; ++i) std::free(std::malloc(static_cast<std::size_t>(i) * 24));
}

// In a child process: with the interrupt caught and no device open, replaces its blocks by blocks
// of other sizes for ever, after saying that it is ready (one byte on `ready`).
[[noreturn]] void AllocateUntilInterrupted(int ready) {
    std::signal(SIGINT, SIG_DFL);
    vekdevice('T', nullptr, 1);
    vekclose(0);
    std::atexit(FreeAtExit);
    std::minstd_rand random(static_cast<unsigned>(getpid()));
    if (::write(ready, "r", 1) != 1) _exit(5);
    for (;;) {
        void*& block = programBlocks[random() % 97];
        std::free(block);
        block = std::malloc(16 + random() % 70000);
    }
}

// The status of child `pid`, or -1 when it has not ended within a minute (then it is killed).
int StatusOrHang(pid_t pid) {
    int status = 0;
    for (int waited = 0; waited < 6000; ++waited) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        ::poll(nullptr, 0, 10);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

std::string Describe(int status) {
    if (status == -1) return "hung";
    if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
    return "signal " + std::to_string(WTERMSIG(status));
}

// Ctrl-C with no device open ends the program with status 1 wherever it comes, also while it
// allocates, where the program's at-exit work would meet a heap or a block list caught half-way.
TEST_F(DeviceSelection, InterruptDuringAllocationEndsWithStatusOne) {
    Map("T 0 x\n");
    std::fflush(nullptr);
    std::minstd_rand random(20261217);
    std::map<std::string, int> outcomes;
    for (int run = 0; run < 300; ++run) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            AllocateUntilInterrupted(ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        for (unsigned spin = random() % 20000; spin > 0; --spin) asm volatile("");  // a varying moment
        ::kill(child, SIGINT);
        const int status = StatusOrHang(child);
        ++outcomes[started ? Describe(status) : "did not start"];
    }
    std::string seen;
    for (const auto& [outcome, count] : outcomes) seen += outcome + ": " + std::to_string(count) + " runs\n";
    EXPECT_EQ(outcomes, (std::map<std::string, int>{{"status 1", 300}})) << seen;
}

TEST_F(DeviceSelection, InterruptClosesTheDeviceAndEnds) {
    // A program started in the background inherits the interrupt ignored and leaves it so (as the
    // test runner may start this test); these cases are about a program started in the foreground.
    std::signal(SIGINT, SIG_DFL);
    Map("T 0 x\n");
    EXPECT_EXIT(
        {
            vekdevice('T', nullptr, 1);
            std::raise(SIGINT);
            std::fprintf(stderr, "still running\n");
            vekclear();
            std::fprintf(stderr, "not reached\n");
        },
        testing::ExitedWithCode(1), "still running\n$");
    EXPECT_EXIT(
        {
            vekdevice('T', nullptr, 1);
            std::raise(SIGINT);
            std::raise(SIGINT);
            std::fprintf(stderr, "not reached\n");
        },
        testing::ExitedWithCode(1), "^$");
    // With no device open (closed by either way, or given up for another) an interrupt ends the
    // program at once; one that came while a device was open is acted on when it closes.
    struct Script {
        const char* what;
        void (*run)();
    } scripts[] = {
        {"closed, then interrupted",
         [] {
             vekdevice('T', nullptr, 1);
             vekclose(0);
             std::raise(SIGINT);
         }},
        {"graph closed, then interrupted",
         [] {
             Graph g(1, 1, "t", 'T');
             const double y[3] = {1, 2, 3};
             g.Plot(y, 3, 1);
             g.Close();
             std::raise(SIGINT);
         }},
        {"interrupted, then closed",
         [] {
             vekdevice('T', nullptr, 1);
             std::raise(SIGINT);
             vekclose(0);
         }},
        {"interrupted, then another device chosen",
         [] {
             vekdevice('T', nullptr, 1);
             std::raise(SIGINT);
             vekdevice('T', nullptr, 1);
             vekclose(0);
         }},
    };
    for (const Script& script : scripts) {
        EXPECT_EXIT(
            {
                script.run();
                std::fprintf(stderr, "not reached\n");
                std::exit(3);
            },
            testing::ExitedWithCode(1), "")
            << script.what;
    }
    // An ignored interrupt stays ignored.
    EXPECT_EXIT(
        {
            std::signal(SIGINT, SIG_IGN);
            vekdevice('T', nullptr, 1);
            std::raise(SIGINT);
            vekpollinterrupt();
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

}  // namespace
