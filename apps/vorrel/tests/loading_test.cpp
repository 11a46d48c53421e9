#include "analysis.h"
#include "commandline.h"
#include "crossplot.h"
#include "fixtures.h"
#include "loading.h"
#include "orvlib/orv.h"
#include "phonetogram.h"
#include "statistics.h"
#include "title.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace vorrel {
namespace {

using test::TempDir;

struct Opened {
    Recording r;
    bool ok = false;
    std::vector<std::string> messages;
};

Opened open(const std::string& path, const ItemSpecs& specs = {}) {
    Opened o;
    o.ok = openRecording(o.r, path, specs, [&](const std::string& m) { o.messages.push_back(m); });
    return o;
}

// Adds an LX item of these samples (of their size) and frame duration through the ORV library.
template <typename Sample>
void appendLx(const std::string& path, double frameduration, const std::vector<Sample>& samples) {
    orv::item_header h;
    orv::orvnewheader(h, 2, 0, sizeof(Sample), 1, frameduration, 0, 1, 0, 0);
    orv::orvsettext(h.history, "test/LX");
    const int ch = orv::orvnewchannel(path, h);
    const int n = static_cast<int>(samples.size());
    ASSERT_EQ(orv::orvwriteframes(ch, n, samples.data()), n);
    ASSERT_EQ(orv::orvupdate(path), 1);
}

TEST(VorrelLoading, StereoWavGivesSpeechLeftAndLarynxRight) {
    TempDir dir;
    const std::string path = dir.file("pair.wav");
    test::writeWav(path, {.channels = 2, .rate = 16000}, test::pcm16({100, -1, 200, -2, 300, -3}));
    Opened o = open(path);
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(o.messages.empty());
    EXPECT_EQ(*o.r.m_sp, (std::vector<std::int16_t>{100, 200, 300}));
    EXPECT_EQ(*o.r.m_lx, (std::vector<std::int16_t>{-1, -2, -3}));
    EXPECT_FALSE(o.r.hasTX());
    EXPECT_EQ(o.r.m_sphdr.datatype, 1);
    EXPECT_EQ(o.r.m_lxhdr.datatype, 2);
    EXPECT_EQ(o.r.m_lxhdr.numframes, 3);
    EXPECT_DOUBLE_EQ(o.r.m_lxhdr.frameduration, 1.0 / 16000);
    EXPECT_EQ(orv::orvgettext(o.r.m_sphdr.history), "Vorrel/SP(file=" + path + ")");
    EXPECT_EQ(orv::orvgettext(o.r.m_lxhdr.history), "Vorrel/LX(file=" + path + ")");
}

TEST(VorrelLoading, MonoWavIsLarynxAfterAWarning) {
    TempDir dir;
    const std::string path = dir.file("lx.wav");
    // 8-bit samples: (byte - 128) x 256.
    test::writeWav(path, {.bits = 8, .extraChunkSize = 3}, {128, 255, 0, 129});
    Opened o = open(path);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.messages, std::vector<std::string>{"Single audio channel in " + path +
                                                    "\r\nAssuming is Laryngograph waveform"});
    EXPECT_FALSE(o.r.hasSP());
    EXPECT_EQ(*o.r.m_lx, (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, 256}));
}

// A data file whose one item claims a negative length, which the library's item walk treats as
// fatal (native byte order; the machine word and the item fields at their header offsets).
std::string negativeLengthOrv() {
    std::string bytes(2 * 512, '\0');
    auto put = [&](std::size_t at, std::int32_t v) { std::memcpy(&bytes[at], &v, sizeof v); };
    bytes.replace(0, 4, std::string("QZ2\0", 4));
    put(508, orv::ORV_NATIVE);
    put(512 + 388, 2);     // datatype: LX
    put(512 + 412, -512);  // length
    put(512 + 508, orv::ORV_NATIVE);
    return bytes;
}

TEST(VorrelLoading, AnyRateAboveZeroSetsTheFrameDuration) {
    TempDir dir;
    const std::string path = dir.file("rate.wav");
    for (int rate : {1, 0x40000000, 0x7FFFFFFF}) {
        test::writeWav(path, {.channels = 2, .rate = rate}, test::pcm16({5, 6}));
        Opened o = open(path);
        ASSERT_TRUE(o.ok) << rate;
        EXPECT_DOUBLE_EQ(o.r.m_lxhdr.frameduration, 1.0 / rate) << rate;
        EXPECT_EQ(*o.r.m_lx, std::vector<std::int16_t>{6}) << rate;
    }
}

TEST(VorrelLoading, RefusedFilesNameTheirReason) {
    TempDir dir;
    const std::string samples = "\x01\x02\x03\x04";
    struct Case {
        const char* name;
        test::WavSpec spec;
        std::string raw;  // used instead of a WAV when not empty
        std::string message;
    };
    const std::vector<Case> cases = {
        {"24bit.wav", {.bits = 24}, "", "Failed to load RIFF/WAV format file '%s'"},
        {"datafirst.wav", {.dataFirst = true}, "", "Failed to load RIFF/WAV format file '%s'"},
        // Only integer PCM: any other coding read as PCM would be noise, and Save would write
        // that noise back over the original.
        {"alaw.wav", {.tag = 6, .bits = 8}, "", "Failed to load RIFF/WAV format file '%s'"},
        {"mulaw.wav", {.tag = 7, .bits = 8}, "", "Failed to load RIFF/WAV format file '%s'"},
        {"adpcm.wav", {.tag = 2, .bits = 16}, "", "Failed to load RIFF/WAV format file '%s'"},
        {"extensible.wav", {.tag = 0xFFFE, .bits = 16}, "", "Failed to load RIFF/WAV format file '%s'"},
        {"tag0.wav", {.tag = 0, .bits = 16}, "", "Failed to load RIFF/WAV format file '%s'"},
        {"shortfmt.wav", {.fmtSize = 14}, "", "Failed to load RIFF/WAV format file '%s'"},
        {"nochannels.wav", {.channels = 0}, "", "Failed to load RIFF/WAV format file '%s'"},
        {"four.wav", {.channels = 4}, "", "Failed to load RIFF/WAV format file '%s'"},
        {"text.orv", {}, "hello there", "Unknown file type '%s'"},
        {"tiny.orv", {}, "QZ", "Unknown file type '%s'"},
        {"rifx.wav", {}, "RIFXWAVEfmt ", "Unknown file type '%s'"},
        {"short.orv", {}, std::string("QZ2\0rest", 8), "%s is not an ORV file"},
        {"damaged.orv", {}, negativeLengthOrv(), "%s is not an ORV file"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        if (c.raw.empty())
            test::writeWav(path, c.spec, std::vector<std::uint8_t>(samples.begin(), samples.end()));
        else
            std::ofstream(path, std::ios::binary) << c.raw;
        Opened o = open(path);
        EXPECT_FALSE(o.ok) << c.name;
        std::string expected = c.message;
        expected.replace(expected.find("%s"), 2, path);
        ASSERT_FALSE(o.messages.empty()) << c.name;
        EXPECT_EQ(o.messages.back(), expected);
        EXPECT_FALSE(o.r.hasLX() || o.r.hasSP() || o.r.hasTX()) << c.name;
        EXPECT_EQ(o.r.m_path, path);
    }
    Opened missing = open(dir.file("absent.wav"));
    EXPECT_EQ(missing.messages, std::vector<std::string>{"Unknown file type '" + dir.file("absent.wav") + "'"});

    // Only a plain file is opened: a FIFO (whose open would wait for a writer) and a folder are
    // refused at once.
    const std::string fifo = dir.file("fifo.wav"), folder = dir.file("folder.orv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    for (const std::string& path : {fifo, folder}) {
        Opened o = open(path);
        EXPECT_FALSE(o.ok) << path;
        EXPECT_EQ(o.messages, std::vector<std::string>{"'" + path + "' is not a regular file"});
    }
}

TEST(VorrelLoading, OrvItemsAreFoundByType) {
    TempDir dir;
    const std::string path = dir.file("take.orv");
    test::writeOrv(path, {1, 2, 3}, {4, 5, 6, 7}, {10000, 10000}, 10000);
    Opened o = open(path);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(*o.r.m_sp, (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(*o.r.m_lx, (std::vector<std::int16_t>{4, 5, 6, 7}));
    EXPECT_EQ(*o.r.m_tx, (std::vector<std::int32_t>{10000, 10000}));
    EXPECT_EQ(documentTitle(o.r), "take.orv (1.01,2.01,3.01)");
}

TEST(VorrelLoading, SpecificationsChooseAmongSeveralItems) {
    TempDir dir;
    const std::string path = dir.file("two.orv");
    test::writeOrv(path, {}, {1, 1}, {}, 10000);
    // A second LX item with another history.
    orv::item_header h;
    orv::orvnewheader(h, 2, 0, 2, 1, 0.0001, 0, 1, 0, 0);
    orv::orvsettext(h.history, "test/LX2");
    std::int16_t second[3] = {2, 2, 2};
    int ch = orv::orvnewchannel(path, h);
    ASSERT_EQ(orv::orvwriteframes(ch, 3, second), 3);
    ASSERT_EQ(orv::orvupdate(path), 1);
    EXPECT_EQ(open(path).r.m_lx->size(), 3u);  // the last LX item by default
    ItemSpecs first;
    first.lx = "1";
    EXPECT_EQ(open(path, first).r.m_lx->size(), 2u);
    // As the command line gives them: -i 2.01 chooses the first LX item, -i 2.02 the second.
    EXPECT_EQ(open(path, parseCommandLine({"-i", "2.01", path}).specs).r.m_lx->size(), 2u);
    EXPECT_EQ(open(path, parseCommandLine({"-i2.02", path}).specs).r.m_lx->size(), 3u);
}

TEST(VorrelLoading, OrvWithoutLarynxOrPeriodsIsRefused) {
    TempDir dir;
    const std::string path = dir.file("sp.orv");
    test::writeOrv(path, {1, 2, 3}, {}, {}, 10000);
    Opened o = open(path);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.messages, std::vector<std::string>{"No Lx or Tx found in '" + path + "'"});
    EXPECT_FALSE(o.r.hasSP());
}

TEST(VorrelLoading, ItemOfAnotherShapeIsDroppedAloneWithAReadError) {
    TempDir dir;
    const std::string path = dir.file("odd.orv");
    test::writeOrv(path, {5, 6}, {}, {10000, 10000, 10000}, 10000);
    // A later LX item of 32-bit samples cannot be read as 16-bit samples.
    appendLx(path, 0.0001, std::vector<std::int32_t>{1, 2});
    Opened o = open(path);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.messages, std::vector<std::string>{"Read error on " + path});
    EXPECT_FALSE(o.r.hasLX());
    EXPECT_EQ(o.r.m_lxhdr.datatype, 0);
    EXPECT_TRUE(o.r.hasSP());  // the speech read before it stays
    EXPECT_TRUE(o.r.hasTX());
    EXPECT_EQ(documentTitle(o.r), "odd.orv (1.01,3.01)");
}

// A damaged header claiming more frames than its item holds (here followed by the next item's
// bytes, or by the end of the file) is a read error for that item alone, and takes no memory for
// the frames that are not there.
TEST(VorrelLoading, ItemClaimingMoreFramesThanItHoldsIsDroppedAloneWithAReadError) {
    struct Case {
        int type;
        int claimed;
        bool followed;  // another item after it
    };
    const Case cases[] = {
        {2, INT32_MAX, false}, {2, 1 << 20, true}, {3, INT32_MAX, false}, {3, 40, true}, {1, 1 << 30, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("claims.orv");
        test::writeOrv(path, {5, 6}, {1, 2, 3, 4}, {10000, 10000, 10000}, 10000);
        test::appendRawItem(path, {.type = c.type, .claimed = c.claimed});
        if (c.followed) test::appendRawItem(path, {.type = 4});
        const std::string what = std::to_string(c.type) + "/" + std::to_string(c.claimed);
        Opened o = open(path);
        ASSERT_TRUE(o.ok) << what;
        EXPECT_EQ(o.messages, std::vector<std::string>{"Read error on " + path}) << what;
        EXPECT_EQ(o.r.hasSP(), c.type != 1) << what;
        EXPECT_EQ(o.r.hasLX(), c.type != 2) << what;
        EXPECT_EQ(o.r.hasTX(), c.type != 3) << what;
    }
}

// Frame durations and offsets far outside anything recorded still give a defined analysis and
// every panel's data (the fuzz build stops on any undefined conversion). Periods of a tiny frame
// duration are far below the pause limit, so their jitter is measured; periods of a huge one are
// all pauses.
TEST(VorrelLoading, ExtremeTimingIsAnalysedSafely) {
    struct Case {
        test::RawItem item;
        bool jitter;         // any period measured
        bool periods = true;  // the file brings its periods (else they are found in LX)
    };
    const Case cases[] = {
        {{.type = 3, .held = 400, .claimed = 400, .frameduration = 1e-320}, true},
        {{.type = 3, .held = 400, .claimed = 400, .frameduration = 1e300}, false},
        {{.type = 3, .held = 400, .claimed = 400, .offset = 1e300}, true},
        {{.type = 3, .held = 400, .claimed = 400, .offset = -1e300}, true},
        {{.type = 1, .held = 4000, .claimed = 4000, .frameduration = 1e-320}, true},
        {{.type = 2, .held = 4000, .claimed = 4000, .frameduration = 1e-300}, true},
        {{.type = 2, .held = 4000, .claimed = 4000, .frameduration = 1e300}, false, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("timing.orv");
        test::writeOrv(path, test::sine(120, 10000, 4000, 8000), test::lxCycles({80, 84}, 4000),
                       c.periods ? std::vector<std::int32_t>(400, 8200) : std::vector<std::int32_t>{}, 10000);
        test::appendRawItem(path, c.item);
        char what[64];
        std::snprintf(what, sizeof what, "type %d, duration %g, offset %g", c.item.type, c.item.frameduration,
                      c.item.offset);
        Opened o = open(path);
        ASSERT_TRUE(o.ok) << what;
        NoProgress none;
        analyse(o.r, none);
        EXPECT_TRUE(o.r.m_analysed) << what;
        EXPECT_EQ(o.r.m_jittermax > 0, c.jitter) << what;
        CalcCrossplot(o.r, 16);
        CalcPhonetogram(o.r, 16);
        EXPECT_FALSE(statisticsTable(o.r).empty()) << what;
    }
}

TEST(VorrelLoading, PeriodsWithoutLarynxAreAnalysedAsTheyAre) {
    TempDir dir;
    const std::string path = dir.file("tx.orv");
    test::writeOrv(path, {}, {}, std::vector<std::int32_t>(300, 8000), 10000);
    Opened o = open(path);
    ASSERT_TRUE(o.ok);
    NoProgress none;
    analyse(o.r, none);
    EXPECT_EQ(o.r.periodCount(), 300);
    EXPECT_FALSE(o.r.m_lxf.has_value());
    EXPECT_EQ(o.r.m_cqmean, 0);
    EXPECT_NEAR(o.r.m_meanfx, 125, 1e-9);
    EXPECT_EQ(documentTitle(o.r), "tx.orv (3.01)");
}

TEST(VorrelTitle, NamesTheFileAndItsItems) {
    Recording r;
    EXPECT_EQ(documentTitle(r), "Unknown");
    r.m_path = "/data/a\\b.wav";
    EXPECT_EQ(documentTitle(r), "a\\b.wav");
    // Upper-case .WAV takes the item form with the numbers of the made headers.
    r.m_path = "/data/TAKE.WAV";
    orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, 1e-4, 0, 1, 0, 0);
    orv::orvnewheader(r.m_lxhdr, 2, 0, 2, 1, 1e-4, 0, 1, 0, 0);
    orv::orvnewheader(r.m_txhdr, 3, 0, 4, 1, 1e-6, 0, 0, 0, 1);
    r.m_sp = std::vector<std::int16_t>{};
    r.m_lx = std::vector<std::int16_t>{};
    EXPECT_EQ(documentTitle(r), "TAKE.WAV");  // no TX: the name alone
    r.m_tx = std::vector<std::int32_t>{};
    EXPECT_EQ(documentTitle(r), "TAKE.WAV (1.00,2.00,3.00)");
    r.m_sp.reset();
    EXPECT_EQ(documentTitle(r), "TAKE.WAV (2.00,3.00)");
}

TEST(VorrelLoading, ItemWithoutAFrameDurationIsDroppedWithAReadError) {
    TempDir dir;
    const std::string path = dir.file("still.orv");
    test::writeOrv(path, {5, 6}, {}, {10000, 10000, 10000}, 10000);
    appendLx(path, 0.0, std::vector<std::int16_t>{1, 2, 3});
    Opened o = open(path);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.messages, std::vector<std::string>{"Read error on " + path});
    EXPECT_FALSE(o.r.hasLX());
}

}  // namespace
}  // namespace vorrel
