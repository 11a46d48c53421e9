#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <iterator>

#include <sys/stat.h>

#include "recorder.h"
#include "testfiles.h"
#include "vek/fontdata.h"
#include "vek/lines.h"
#include "vek/text.h"

namespace {

vekfontstatus parse(const std::string& text, vekfontdata& f) { return vekfontparse(text.data(), text.size(), f); }

TEST(FontFile, EncodesGlyphsWithPenAndEndMarks) {
    vekfontdata f;
    ASSERT_EQ(parse("32: -8 8: -64 -64:\n65: -9 9: 0 -12: -8 9: -64 0: 0 -12: 8 9: -64 -64:\n", f), vekfontstatus::ok);
    EXPECT_EQ(f.widest(), 18);
    EXPECT_EQ(f.offsets[32], 1);
    EXPECT_EQ(f.bytes[1], 16 | 0x80);  // a glyph without strokes
    EXPECT_EQ(f.offsets[65], 2);
    const std::vector<int> a(f.bytes.begin() + 2, f.bytes.end());
    EXPECT_EQ(a, (std::vector<int>{18, (9 + 16) | 0x80, 41 + 12, 1 + 16, 41 - 9, (9 + 16) | 0x80, 41 + 12, 17 + 16,
                                   (41 - 9) | 0x80}));
    EXPECT_EQ(f.offsets[66], 0);
}

TEST(FontFile, AcceptsBothColonPlacementsAndStopsAtTheFirstNonCode) {
    vekfontdata f;
    ASSERT_EQ(parse("65 : -5 5 : 0 0 : -64 -64 :\n66: -5 5: 0 0: -64 -64: 7 7: 67: -1 1: -64 -64:", f),
              vekfontstatus::ok);
    EXPECT_NE(f.offsets[65], 0);
    EXPECT_NE(f.offsets[66], 0);
    EXPECT_EQ(f.offsets[67], 0);
}

TEST(FontFile, RefusesWhatTheFormatCannotHold) {
    const char* bad[] = {
        "256: -5 5: -64 -64:",           // code beyond 255
        "-1: -5 5: -64 -64:",            // negative code
        "65: -64 64: -64 -64:",          // width 128
        "65: 5 -5: -64 -64:",            // negative width
        "65: -5 5: 200 0: -64 -64:",     // x too far right of the left extent
        "65: 10 20: -20 0: -64 -64:",    // x left of the left extent's reach
        "65: -5 5: 0 42: -64 -64:",      // y below the lowest storable row
        "65: -5 5: 0 0: 66: -64 -64:",   // a code token inside a glyph
        "65: -5 5: 0 0:",                // end of file inside a glyph
        "65: 1000 5: -64 -64:",          // four figures
        "65: -5 5: 0 x:",                // not a number
        "",                              // empty
        " \n\t",                         // white space only
        "junk 65: -5 5: -64 -64:",       // no code before the first non-code token
        "\xEF\xBB\xBF" "65: -5 5: -64 -64:",  // a byte-order mark
    };
    for (const char* text : bad) {
        vekfontdata f;
        EXPECT_EQ(parse(text, f), vekfontstatus::malformed) << text;
    }
}

TEST(FontFile, FarLeftExtentIsStoredExactly) {
    // A left extent below the pen-lift value still yields exactly one width byte.
    vekfontdata f;
    ASSERT_EQ(parse("65: -70 -60: -62 0: -60 0: -64 -64:", f), vekfontstatus::ok);
    EXPECT_EQ(f.bytes.size(), 6u);
    EXPECT_EQ(f.bytes[1], 10);
    EXPECT_EQ(f.bytes[2], (8 + 16) | 0x80);
    EXPECT_EQ(f.bytes[4], (10 + 16));
}

TEST(FontFile, TokensFromAStream) {
    std::FILE* f = std::tmpfile();
    std::fputs(" 65:\n-12 9: 7 x", f);
    std::rewind(f);
    int a = 0, b = 0;
    EXPECT_EQ(vekfonttoken(f, &a, &b), 1);
    EXPECT_EQ(a, 65);
    EXPECT_EQ(vekfonttoken(f, &a, &b), 2);
    EXPECT_EQ(a, -12);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(vekfonttoken(f, &a, &b), 0);
    std::fclose(f);
    std::FILE* empty = std::tmpfile();
    EXPECT_EQ(vekfonttoken(empty, &a, &b), -1);
    std::fclose(empty);
}

// A one-glyph font whose capital A is a vertical bar of the given height (font units).
std::string barFont(int height) {
    return "65: -5 5: 0 9: 0 " + std::to_string(9 - height) + ": -64 -64:\n";
}

int barHeight() {
    vekflush();
    rec.clear();
    vekfonttext(5, 100, 100, "A", 21, 0, 1);
    vekflush();
    if (rec.polylines.empty()) return -1;
    return rec.polylines[0].xy[3] - rec.polylines[0].xy[1];
}

TEST(Fonts, MissingFileFallsBackToTheBuiltinFont) {
    TempDir dir;
    BaseDirOverride base(dir.path.string());
    Recorder::use();
    vekwindow(640, 480, 0);
    testing::internal::CaptureStderr();
    vekfont("nosuchfont");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "vekfont: Cannot open " + dir.path.string() + "/data/font/nosuchfont.vf\n");
    EXPECT_FLOAT_EQ(vekfontwidth("M", 21, 0, 1), 24);  // the built-in M
}

TEST(Fonts, MalformedFileIsReportedAndTheBuiltinFontUsed) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"broken", "65: -5 5: 0 0: 1 1"},
        {"empty", ""},
        {"junk", "not a font\n"},
        {"marked", "\xEF\xBB\xBF" "105: -9 9: -64 -64:\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file(std::string("data/font/") + c.name + ".vf", c.text);
        BaseDirOverride base(dir.path.string());
        Recorder::use();
        vekwindow(640, 480, 0);
        testing::internal::CaptureStderr();
        vekfont(c.name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "vekfont: Error reading " + path + "\n") << c.name;
        EXPECT_FLOAT_EQ(vekfontwidth("i", 21, 0, 1), 8) << c.name;  // the built-in i
    }
}

// What is not a plain font file of reasonable size is refused without blocking or reading it all:
// a FIFO in the font's place (its open would wait for a writer for ever), a folder, and a file
// past the 1 MiB a font file may have, even one that starts with a good font.
TEST(Fonts, WhatIsNotAPlainFontFileIsRefused) {
    constexpr std::size_t kLimit = std::size_t(1) << 20;
    const std::string font = barFont(4);
    struct Case {
        const char* name;
        const char* kind;  // "fifo", "folder" or "file"
        std::size_t size;  // of the file: the bar font, padded with newlines
        const char* error;  // after "vekfont: ", with the path after it; nullptr: the file is read
    } cases[] = {
        {"fifo", "fifo", 0, "Cannot open %s: not a regular file\n"},
        {"folder", "folder", 0, "Cannot open %s: not a regular file\n"},
        {"atlimit", "file", kLimit, nullptr},
        {"overlimit", "file", kLimit + 1, "Error reading %s\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = (dir.path / "data/font" / (std::string(c.name) + ".vf")).string();
        std::filesystem::create_directories(dir.path / "data/font");
        if (std::string(c.kind) == "fifo") {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << c.name;
        } else if (std::string(c.kind) == "folder") {
            std::filesystem::create_directory(path);
        } else {
            dir.file(std::string("data/font/") + c.name + ".vf", font + std::string(c.size - font.size(), '\n'));
        }
        BaseDirOverride base(dir.path.string());
        Recorder::use();
        vekwindow(640, 480, 0);
        vekfont("");
        testing::internal::CaptureStderr();
        vekfont(c.name);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.error) {
            char expected[512];
            std::snprintf(expected, sizeof expected, c.error, path.c_str());
            EXPECT_EQ(err, std::string("vekfont: ") + expected) << c.name;
            EXPECT_FLOAT_EQ(vekfontwidth("i", 21, 0, 1), 8) << c.name;  // the built-in i
        } else {
            EXPECT_EQ(err, "") << c.name;
            EXPECT_EQ(barHeight(), 4) << c.name;
        }
    }
}

TEST(Fonts, CacheOfFourNeverEvictsTheCurrentFont) {
    TempDir dir;
    BaseDirOverride base(dir.path.string());
    for (int i = 1; i <= 6; ++i) dir.file("data/font/bar" + std::to_string(i) + ".vf", barFont(i));
    Recorder::use();
    vekwindow(640, 480, 0);
    for (int i = 1; i <= 5; ++i) vekfont(("bar" + std::to_string(i)).c_str());
    EXPECT_EQ(barHeight(), 5);
    // From here on, only cached fonts can be chosen without a message.
    std::filesystem::remove_all(dir.path / "data");
    testing::internal::CaptureStderr();
    for (int i : {2, 3, 4, 5}) {
        vekfont(("bar" + std::to_string(i)).c_str());
        EXPECT_EQ(barHeight(), i);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    vekfont("bar1");  // the first was evicted by the fifth
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");

    // The current font sits in the slot the next load would take: the load passes it by.
    dir.file("data/font/bar6.vf", barFont(6));
    vekfont("bar5");
    vekfont("bar6");
    testing::internal::CaptureStderr();
    vekfont("bar5");
    EXPECT_EQ(barHeight(), 5);
    vekfont("bar2");  // evicted instead of the current one
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST(Fonts, ConvertedFaceLoadsFromTheBaseDirectory) {
    Recorder::use();
    vekwindow(640, 480, 0);
    testing::internal::CaptureStderr();
    vekfont("triplro");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FLOAT_EQ(vekfontwidth("M", 21, 0, 1), 26);  // the triplex M is wider than the built-in one
    vekfont("");
    EXPECT_FLOAT_EQ(vekfontwidth("M", 21, 0, 1), 24);
}

}  // namespace

namespace {

TEST(Fonts, EveryConvertedFaceReadsBack) {
    const char* base = std::getenv("ORVBASE");
    ASSERT_NE(base, nullptr);
    int faces = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(base) / "data" / "font")) {
        if (entry.path().extension() != ".vf") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        vekfontdata f;
        EXPECT_EQ(vekfontparse(text.data(), text.size(), f), vekfontstatus::ok) << entry.path();
        EXPECT_NE(f.offsets[32], 0) << entry.path();
        ++faces;
    }
    EXPECT_GE(faces, 30);
}

}  // namespace
