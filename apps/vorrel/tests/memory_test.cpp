#include "analysis.h"
#include "fixtures.h"
#include "loading.h"
#include "memorylimit.h"
#include "orvlib/files.h"

#include <gtest/gtest.h>

namespace vorrel {
namespace {

using test::MemoryLimit;
using test::TempDir;

struct Silent : Progress {
    void start(int) override {}
    void step(const std::string&) override {}
};

TEST(VorrelMemory, RecordingsLargerThanMemoryAreReportedNotFatal) {
    TempDir dir;
    const std::vector<std::int16_t> lx = test::lxCycles({100}, 60000);
    std::vector<std::int16_t> stereo;
    for (std::int16_t v : lx) {
        stereo.push_back(0);
        stereo.push_back(v);
    }
    const std::string wav = dir.file("long.wav"), orvFile = dir.file("long.orv");
    test::writeWav(wav, {.channels = 2}, test::pcm16(stereo));
    test::writeOrv(orvFile, {}, lx, {}, 10000);
    const struct {
        std::string path;
        std::vector<std::string> messages;
    } cases[] = {
        {wav, {"Failed to load RIFF/WAV format file '" + wav + "'"}},
        {orvFile, {"Read error on " + orvFile, "No Lx or Tx found in '" + orvFile + "'"}},
    };
    for (const auto& c : cases) {
        Recording r;
        std::vector<std::string> messages;
        bool ok = true;
        {
            MemoryLimit limit(50000);  // less than the 120000 bytes of LX
            ok = openRecording(r, c.path, {}, [&](const std::string& m) { messages.push_back(m); });
        }
        EXPECT_FALSE(ok) << c.path;
        EXPECT_EQ(messages, c.messages);
        EXPECT_FALSE(r.hasLX());
    }
}

TEST(VorrelMemory, AnalysisThatDoesNotFitFailsCleanly) {
    Recording r;
    orv::orvnewheader(r.m_lxhdr, 2, 0, 2, 1, 1.0 / 10000, 0, 1, 0, 0);
    r.m_lx = test::lxCycles({100}, 60000);
    Silent none;
    bool ok = true;
    {
        MemoryLimit limit(100000);  // the filtered copy of LX needs 120000 bytes
        ok = analyse(r, none);
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(r.m_analysed);
    EXPECT_TRUE(analyse(r, none));
    EXPECT_TRUE(r.m_analysed);
}

TEST(VorrelMemory, LarynxIsNormalisedWithoutACopy) {
    Recording r;
    orv::orvnewheader(r.m_lxhdr, 2, 0, 2, 1, 1.0 / 10000, 0, 1, 0, 0);
    const std::size_t n = 60000;
    r.m_lx = test::lxCycles({100}, n);
    Silent none;
    test::takeLargestAllocation();
    ASSERT_TRUE(analyse(r, none));
    // The filtered signal itself is the largest block the analysis takes.
    EXPECT_EQ(test::takeLargestAllocation(), n * sizeof(std::int16_t));
    EXPECT_GT(r.m_tx->size(), 500u);
}

}  // namespace
}  // namespace vorrel
