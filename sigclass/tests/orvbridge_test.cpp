#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "orvlib/files.h"
#include "orvlib/search.h"
#include "orvlib/update.h"
#include "sigclass/orvbridge.h"
#include "tempdir.h"

using namespace sigclass;

namespace {

class OrvBridge : public testing::Test {
protected:
    void SetUp() override {
        setenv("ORVBASE", dir.path.c_str(), 1);
        file = dir.file("data.orv");
        ASSERT_EQ(orv::orvopenfile(file, "c", nullptr), 0);
    }

    static WaveShort Ramp(int n, double rate) {
        WaveShort w(n, rate, 0);
        for (int i = 0; i < n; ++i) w[i] = static_cast<short>(i * 7 - 30000);
        return w;
    }

    // Histories of the items of one type, in file order.
    std::vector<std::string> Histories(int type) {
        std::vector<std::string> out;
        const int fd = orv::orvopenfile(file, "r", nullptr);
        orv::item_header item{};
        while (orv::orvnextitem(fd, &item)) {
            if (item.datatype == type) out.push_back(orv::orvgettext(item.history));
        }
        orv::orvclosefile(fd);
        return out;
    }

    TempDir dir;
    std::string file;
};

TEST_F(OrvBridge, StoreThenLoadWholeAndParts) {
    const WaveShort original = Ramp(10000, 10000.0);
    ASSERT_EQ(ORVStore(file.c_str(), "test(store)", original), 0);

    WaveShort all(1, 1.0, 5);
    ASSERT_EQ(ORVLoad(file.c_str(), "SP", all, 0.0, -1.0), 0);
    EXPECT_EQ(all.Length(), 10000);
    EXPECT_EQ(all.First(), 0);
    EXPECT_NEAR(all.Rate(), 10000.0, 1e-6);
    for (int i = 0; i < 10000; i += 997) EXPECT_EQ(all[i], original[i]);
    EXPECT_EQ(all[9999], original[9999]);

    const struct {
        double start, length;
        int count, first;
    } cases[] = {{0.25, 0.5, 5000, 2500}, {2.0, 1.0, 0, 0}, {-1.0, 0.0001, 1, 0}, {0.9, 5.0, 1000, 9000},
                 {0.0, 1e300, 10000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        WaveShort part(1, 1.0, 0);
        ASSERT_EQ(ORVLoad(file.c_str(), "sp", part, c.start, c.length), 0);
        EXPECT_EQ(part.Length(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(part[0], original[c.first]);
        }
    }
}

TEST_F(OrvBridge, LoadFailuresLeaveTheSignalAlone) {
    ASSERT_EQ(ORVStore(file.c_str(), "x", Ramp(10, 8000.0)), 0);
    const struct {
        const char* file;
        const char* spec;
        int code;
    } cases[] = {
        {"/nonexistent/file.orv", "AN", kOrvNotSpeech},
        {"/nonexistent/file.orv", "TX", kOrvNotSpeech},
        {"/nonexistent/file.orv", "SP", kOrvCannotOpen},
        {nullptr, "LX", kOrvNoItem},
        {nullptr, "SP^nomatch^", kOrvNoItem},
        {nullptr, "%%%", kOrvBadSpec},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        WaveShort s(3, 5.0, 0);
        s[0] = 42;
        EXPECT_EQ(ORVLoad(c.file ? c.file : file.c_str(), c.spec, s, 0, -1), c.code);
        EXPECT_EQ(s.Length(), 3);
        EXPECT_EQ(s[0], 42);
    }
}

TEST_F(OrvBridge, StoreKeepsHistoryAndReplacesTheSameHistory) {
    const std::string longHistory(300, 'h');
    ASSERT_EQ(ORVStore(file.c_str(), longHistory.c_str(), Ramp(100, 16000.0)), 0);
    ASSERT_EQ(ORVStore(file.c_str(), "other", Ramp(50, 16000.0)), 0);
    ASSERT_EQ(ORVStore(file.c_str(), longHistory.c_str(), Ramp(70, 16000.0)), 0);
    const std::vector<std::string> h = Histories(1);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], "other");
    EXPECT_EQ(h[1], longHistory.substr(0, 255));

    const int fd = orv::orvopenfile(file, "r", nullptr);
    orv::item_header item{};
    ASSERT_EQ(orv::orvfinditem(fd, 1, "0", &item), 1);
    EXPECT_DOUBLE_EQ(item.frameduration, 1.0 / 16000);
    EXPECT_EQ(item.numframes, 70);
    EXPECT_EQ(item.datasize, 2);
    EXPECT_EQ(item.framesize, 1);
    orv::orvclosefile(fd);

    EXPECT_EQ(ORVStore(dir.file("missing.orv").c_str(), "x", Ramp(5, 8000.0)), kOrvCannotCreate);
}

TEST_F(OrvBridge, ItemsThatDoNotFitAShortSignalAreRefused) {
    // A speech item of 32-bit samples would overflow a 16-bit buffer.
    orv::item_header wide{};
    orv::orvnewheader(wide, 1, 0, 4, 1, 0.0001, 0.0, 1, 0, 0);
    orv::orvsettext(wide.history, "wide");
    const int ch = orv::orvnewchannel(file, wide);
    ASSERT_GE(ch, 0);
    const std::vector<std::int32_t> data(100, 12345);
    ASSERT_EQ(orv::orvwriteframes(ch, 100, data.data()), 100);
    ASSERT_EQ(orv::orvupdate(file), 1);
    WaveShort s(1, 1.0, 0);
    EXPECT_EQ(ORVLoad(file.c_str(), "SP", s, 0, -1), kOrvBadItemShape);
    EXPECT_EQ(s.Length(), 1);

    // A frame duration of zero cannot be turned into a rate.
    ASSERT_EQ(ORVStore(file.c_str(), "timeless", WaveShort(10, std::numeric_limits<double>::infinity(), 0)), 0);
    EXPECT_EQ(ORVLoad(file.c_str(), "SP^timeless^", s, 0, -1), kOrvBadFrameTime);
}

TEST_F(OrvBridge, ShortReadKeepsWhatWasRead) {
    ASSERT_EQ(ORVStore(file.c_str(), "cut", Ramp(1000, 8000.0)), 0);
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 200);
    WaveShort s(1, 1.0, 0);
    const int code = ORVLoad(file.c_str(), "SP", s, 0, -1);
    if (code == kOrvNoItem) GTEST_SKIP() << "the data-file library refuses a truncated item";
    EXPECT_EQ(code, kOrvShortRead);
    EXPECT_EQ(s.Length(), 1000);
    EXPECT_EQ(s[0], -30000);
}

}  // namespace
