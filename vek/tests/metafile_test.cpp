#include <gtest/gtest.h>

#include <unistd.h>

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

}  // namespace
