#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "testfiles.h"
#include "vek/device.h"
#include "vek/lines.h"
#include "vek/metafile.h"
#include "vek/text.h"

namespace {

std::vector<int> words(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out;
}

// Byte pair of a text record's characters as one little-endian word.
int chars(char a, char b) { return static_cast<unsigned char>(a) | (static_cast<unsigned char>(b) << 8); }

TEST(Metafile, WritesTheWordRecordsOfASmallPlot) {
    TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    testing::internal::CaptureStderr();
    ASSERT_EQ(vekselect('o', 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "(vek) output to 'metafile'\n");
    EXPECT_EQ(vekstate.devwidth, 18000);
    EXPECT_EQ(vekstate.charheight, 320);
    const vekdriver& d = vekcurrent();
    d.clear();
    vekdevline(5, 100, 200, 300, 400);
    vekdevline(5, 300, 400, 500, 100);
    vekflush();
    vekdevtext(9, 1000, 2000, "ab");
    vekdevtext(9, 1000, 2000, "abc");
    d.fill(5, 1, 2, 3, 4);
    d.circle(5, 10, 20, 30);
    d.bar(3, 50, 60, 7);
    d.triangle(4, 1, 2, 3, 4, 5, 6);
    d.close();
    ASSERT_EQ(chdir(old), 0);
    const std::vector<int> expected = {
        0xF002, 0x5000,                                                  // clear page
        8, 100, 200, 300, 400, 500, 100, 5 * 256,                        // polyline of 3 points
        0x2006, 1100, 2200, 9, 40, chars('a', 'b'),                      // text "ab"
        0x2007, 1100, 2200, 9, 40, chars('a', 'b'), chars('c', 0),       // text "abc"
        0xE008, 0x0509, 1, 0, 1, 2, 3, 4,                                // fill
        0xE009, 0x0A05, 1, 0, 30, 0, 360, 10, 20,                        // circle
        0x3008, 43, 60, 57, 60, 43, 60, 3 * 256,                         // bar
        0x3008, 1, 2, 3, 4, 5, 6, 4,                                     // triangle
    };
    EXPECT_EQ(words((dir.path / "metafile").string()), expected);
    EXPECT_EQ(vekstate.out, nullptr);
}

TEST(Metafile, UnopenableFileFallsBackToStandardOutputAndSaysSo) {
    TempDir dir;
    std::filesystem::create_directory(dir.path / "metafile");  // a directory cannot be opened for writing
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    testing::internal::CaptureStderr();
    ASSERT_EQ(vekselect('o', 0), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(vekstate.out, stdout);
    EXPECT_NE(err.find("standard output"), std::string::npos) << err;
    vekstate.out = nullptr;
    vekstate.opened = 0;
}

TEST(Metafile, LongTextIsCutToKeepTheOpcode) {
    TempDir dir;
    std::FILE* f = std::fopen((dir.path / "m").c_str(), "wb");
    vekstate.out = f;
    const std::string text(600, 'x');
    vekmetafiledriver().text(1, 0, 0, text.c_str());
    std::fclose(f);
    vekstate.out = nullptr;
    const auto w = words((dir.path / "m").string());
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0], 0x2000 | (5 + 250));
    EXPECT_EQ(w.size(), 5u + 250u);
}

// Counts the occurrences of a text in another.
int occurrences(const std::string& in, const std::string& what) {
    int n = 0;
    for (auto at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
    return n;
}

TEST(Metafile, EveryRecordReportsAFailedWriteOnceAndTheCloseFails) {
    // /dev/full fails every write that reaches it with ENOSPC, as a full disk does. Each kind of
    // record (the buffered ones fail at the flush of the close), written again and again, is
    // reported once, and the close reports the failure.
    const vekdriver& d = vekmetafiledriver();
    short xy[] = {1, 2, 3, 4};
    const std::string text(300, 't');
    const struct {
        const char* what;
        void (*write)(const vekdriver&, short*, const std::string&);
    } records[] = {
        {"polyline", [](const vekdriver& m, short* p, const std::string&) { m.polyline(5, p, 4); }},
        {"text", [](const vekdriver& m, short*, const std::string& t) { m.text(9, 10, 20, t.c_str()); }},
        {"fill", [](const vekdriver& m, short*, const std::string&) { m.fill(5, 1, 2, 3, 4); }},
        {"bar", [](const vekdriver& m, short*, const std::string&) { m.bar(3, 50, 60, 7); }},
        {"circle", [](const vekdriver& m, short*, const std::string&) { m.circle(5, 10, 20, 30); }},
        {"triangle", [](const vekdriver& m, short*, const std::string&) { m.triangle(4, 1, 2, 3, 4, 5, 6); }},
        {"clear", [](const vekdriver& m, short*, const std::string&) { m.clear(); }},
    };
    for (const auto& r : records) {
        vekstate.out = std::fopen("/dev/full", "wb");
        ASSERT_NE(vekstate.out, nullptr);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 2000; ++i) r.write(d, xy, text);
        const int closed = d.close();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(occurrences(err, "(vek) cannot write 'metafile': No space left on device\n"), 1) << r.what << ": " << err;
        EXPECT_EQ(occurrences(err, "(vek)"), 1) << r.what << ": " << err;
        EXPECT_EQ(closed, -1) << r.what;
        EXPECT_EQ(vekstate.out, nullptr) << r.what;
    }
}

TEST(Metafile, AFullDiskUnderTheFileIsReportedThroughTheDeviceCalls) {
    // "metafile" links to /dev/full: the device opens it, a plot's lines fail at their flush, the
    // failure is reported once and the close returns -1; a file on a disk with room is written
    // without a word and closes with 0, and the next stream is watched afresh.
    for (const bool full : {true, false, true}) {
        TempDir dir;
        if (full) std::filesystem::create_symlink("/dev/full", dir.path / "metafile");
        char old[4096];
        ASSERT_NE(getcwd(old, sizeof old), nullptr);
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        testing::internal::CaptureStderr();
        ASSERT_EQ(vekselect('o', 0), 0);
        for (int i = 0; i < 50; ++i) vekdevline(5, 100 * i, 200, 300, 400 + i);
        vekflush();
        vekdevtext(9, 1000, 2000, "ab");
        const int closed = vekcurrent().close();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(chdir(old), 0);
        EXPECT_EQ(closed, full ? -1 : 0) << full;
        EXPECT_EQ(occurrences(err, "cannot write"), full ? 1 : 0) << err;
        if (!full) {
            EXPECT_EQ(std::filesystem::file_size(dir.path / "metafile"), 2u * (50 * 6 + 6));
        }
        vekstate.opened = 0;
    }
}

TEST(Metafile, EachStreamIsWatchedAfreshAndNoneWritesNothing) {
    // A failure belongs to its stream: a program that puts a good stream in the place of a full
    // one (without the close) gets its records written, and a full one after a good one is
    // reported. Without a stream the slots write nothing and fail nothing; the abort slot
    // flushes and says whether a write failed.
    const vekdriver& d = vekmetafiledriver();
    TempDir dir;
    testing::internal::CaptureStderr();
    vekstate.out = std::fopen("/dev/full", "wb");
    for (int i = 0; i < 3000; ++i) d.fill(5, 1, 2, 3, 4);
    EXPECT_EQ(d.abort(), -1);
    std::FILE* full = vekstate.out;
    vekstate.out = std::fopen((dir.path / "good").c_str(), "wb");
    d.fill(5, 1, 2, 3, 4);
    EXPECT_EQ(d.abort(), 0);
    std::fclose(full);
    std::FILE* good = vekstate.out;
    vekstate.out = std::fopen("/dev/full", "wb");
    d.clear();
    EXPECT_EQ(d.close(), -1);
    std::fclose(good);
    vekstate.out = nullptr;
    short xy[] = {1, 2, 3, 4};
    EXPECT_EQ(d.polyline(5, xy, 4), 0);
    d.text(9, 1, 2, "ab");
    d.fill(5, 1, 2, 3, 4);
    EXPECT_EQ(d.abort(), 0);
    EXPECT_EQ(d.close(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(err, "(vek) cannot write 'metafile'"), 2) << err;
    EXPECT_EQ(std::filesystem::file_size(dir.path / "good"), 16u);
}

// The number of file descriptors the process has open.
int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(Metafile, CloseClosesTheFileButNotStandardOutput) {
    TempDir dir;
    const int before = openDescriptors();
    vekstate.out = std::fopen((dir.path / "m").c_str(), "wb");
    EXPECT_EQ(openDescriptors(), before + 1);
    EXPECT_EQ(vekmetafiledriver().close(), 0);
    EXPECT_EQ(openDescriptors(), before);
    // In a child: standard output stays open after the close of a metafile written to it.
    const pid_t child = fork();
    if (child == 0) {
        vekstate.out = stdout;
        vekmetafiledriver().close();
        _exit(fcntl(1, F_GETFD) == -1 ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
