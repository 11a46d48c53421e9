#include "analysis.h"
#include "fixtures.h"
#include "memorylimit.h"
#include "loading.h"
#include "orvlib/orv.h"
#include "saving.h"
#include "statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vorrel {
namespace {

using test::TempDir;

struct Messages {
    std::vector<std::pair<std::string, bool>> seen;
    Notify notify() {
        return [this](const std::string& t, bool w) { seen.emplace_back(t, w); };
    }
};

Recording loaded(const std::string& path) {
    Recording r;
    EXPECT_TRUE(openRecording(r, path, {}, [](const std::string&) {}));
    NoProgress none;
    analyse(r, none);
    return r;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, int at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

TEST(VorrelSaving, OrvSaveAddsFourItemsAndReplacesThemNextTime) {
    TempDir dir;
    const std::string path = dir.file("take.orv");
    auto lx = test::lxCycles({100}, 20000);
    test::writeOrv(path, test::sine(100, 10000, 20000, 3000), lx, {}, 10000);
    Recording r = loaded(path);
    ASSERT_GT(r.periodCount(), 100);
    Messages m;
    ASSERT_TRUE(saveDocument(r, path, m.notify()));
    EXPECT_TRUE(m.seen.empty());
    auto items = test::orvItems(path);
    ASSERT_EQ(items.size(), 6u);
    const std::string h = "(file=" + path + ")";
    EXPECT_EQ(orv::orvgettext(items[2].history), "Vorrel/SP" + h);
    EXPECT_EQ(orv::orvgettext(items[3].history), "Vorrel/LX" + h);
    EXPECT_EQ(orv::orvgettext(items[4].history), "Vorrel/TX" + h);
    EXPECT_EQ(orv::orvgettext(items[5].history), "Vorrel/TR" + h);
    EXPECT_EQ(items[5].datatype, 16);
    EXPECT_EQ(items[5].floating, 1);
    EXPECT_EQ(items[4].numframes, r.periodCount());
    EXPECT_EQ(items[5].numframes, static_cast<int>(cqTrack(r, 0.005).size()));
    ASSERT_TRUE(saveDocument(r, path, m.notify()));
    EXPECT_EQ(test::orvItems(path).size(), 6u);
}

TEST(VorrelSaving, OrvSaveWithoutLarynxWritesNoTrack) {
    TempDir dir;
    const std::string from = dir.file("tx.orv"), to = dir.file("copy.orv");
    test::writeOrv(from, {}, {}, std::vector<std::int32_t>(50, 10000), 10000);
    Recording r = loaded(from);
    Messages m;
    ASSERT_TRUE(saveDocument(r, to, m.notify()));  // created
    auto items = test::orvItems(to);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(orv::orvgettext(items[0].history), "Vorrel/TX(file=" + from + ")");
    EXPECT_EQ(r.m_path, to);
}

TEST(VorrelSaving, ClosedQuotientTrackFollowsThePeriods) {
    // Frames every 5 ms: 0 until the first period ends at 10.2 ms, 40 % over the second period,
    // 0 over the 30 ms pause, then 50 %.
    Recording r = test::txRecording({10200, 10000, 30000, 12000});
    r.m_closed = {4000, 4000, 4000, 6000};
    EXPECT_EQ(cqTrack(r, 0.005), (std::vector<float>{0, 0, 0, 40, 40, 0, 0, 0, 0, 0, 0, 50, 50}));
    EXPECT_TRUE(cqTrack(test::txRecording({}), 0.005).empty());
}

TEST(VorrelSaving, WavOfLarynxAloneIsOneChannelAtItsRate) {
    TempDir dir;
    const std::string from = dir.file("lx.wav"), to = dir.file("out.WAV");
    auto lx = test::lxCycles({80}, 8000);
    test::writeWav(from, {.rate = 8000}, test::pcm16(lx));
    Recording r = loaded(from);
    Messages m;
    ASSERT_TRUE(saveDocument(r, to, m.notify()));
    auto b = test::readBytes(to);
    ASSERT_EQ(b.size(), 46u + 2 * lx.size());
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), 2 * lx.size() + 38);
    EXPECT_EQ(le32(b, 16), 18u);
    EXPECT_EQ(b[22], 1);      // channels
    EXPECT_EQ(le32(b, 24), 8000u);
    EXPECT_EQ(le32(b, 42), 2 * lx.size());
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 46, b.end()), test::pcm16(lx));
}

TEST(VorrelSaving, StereoWavRoundTripsAndOrvNamesAreNotWav) {
    TempDir dir;
    const std::string from = dir.file("pair.wav");
    std::vector<std::int16_t> sp = test::sine(150, 10000, 10000, 2000), lx = test::lxCycles({100}, 10000);
    std::vector<std::int16_t> both;
    for (std::size_t i = 0; i < sp.size(); ++i) both.push_back(sp[i]), both.push_back(lx[i]);
    test::writeWav(from, {.channels = 2}, test::pcm16(both));
    const auto original = test::readBytes(from);
    Recording r = loaded(from);
    Messages m;
    ASSERT_TRUE(saveDocument(r, from, m.notify()));
    auto b = test::readBytes(from);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 46, b.end()),
              std::vector<std::uint8_t>(original.begin() + 44, original.end()));
    ASSERT_TRUE(saveDocument(r, dir.file("pair.wav.orv"), m.notify()));
    EXPECT_EQ(test::orvItems(dir.file("pair.wav.orv")).size(), 4u);
}

// Speech whose level changes from one laryngograph cycle to the next (1000 + 300 x (k mod 7) in
// cycle k), so that shimmer has something to measure: its sample i lies at LX sample i - lead.
std::vector<std::int16_t> unevenSpeech(const std::vector<int>& periods, std::size_t samples, long lead = 0) {
    std::vector<std::int16_t> sp(samples);
    long at = -lead;
    for (std::size_t k = 0; at < static_cast<long>(samples); ++k) {
        const int p = periods[k % periods.size()];
        for (int j = 0; j < p; ++j, ++at)
            if (at >= 0 && at < static_cast<long>(samples))
                sp[static_cast<std::size_t>(at)] =
                    static_cast<std::int16_t>((1000 + 300 * (k % 7)) * std::sin(2 * M_PI * j / p));
    }
    return sp;
}

TEST(VorrelSaving, TrackStartsWhereThePeriodsDo) {
    // Periods found in an LX item that starts 0.2317 s in count from there; so do the TR frames.
    TempDir dir;
    const std::string path = dir.file("late.orv");
    const auto lx = test::lxCycles({97, 103, 100}, 20000);
    test::writeOrv(path, unevenSpeech({97, 103, 100}, 20000), lx, {}, 10000, 0.05, 0.2317);
    Recording r = loaded(path);
    ASSERT_GT(r.periodCount(), 100);
    Messages m;
    ASSERT_TRUE(saveDocument(r, dir.file("out.orv"), m.notify()));
    const auto items = test::orvItems(dir.file("out.orv"));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_DOUBLE_EQ(items[0].offset, 0.05);
    EXPECT_DOUBLE_EQ(items[1].offset, 0.2317);
    EXPECT_DOUBLE_EQ(items[2].offset, 0.2317);  // TX
    EXPECT_DOUBLE_EQ(items[3].offset, 0.2317);  // TR
}

TEST(VorrelSaving, StereoWavKeepsSpeechAndLarynxInStep) {
    // SP and LX items starting at different times: in the WAV file frame j of both channels is the
    // sample of that item at the same time, the later item preceded by silence, ending with the
    // earlier end. Checked here frame by frame from the two items' start times.
    TempDir dir;
    const std::vector<int> periods = {97, 103, 100, 95, 106};
    struct Case {
        int rate;
        double sp, lx;
    };
    const Case cases[] = {{10000, 0.05, 0.2317}, {10000, 0.2317, 0.05}, {10000, 0.3, 0.3},  {8000, 0, 0.00006},
                          {8000, 0.00007, 0},    {22050, 1.5, 0.2},   {44100, 0.2, 1.5}, {11025, 0, 2.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, SP at " << c.sp << " s, LX at " << c.lx << " s");
        const std::size_t n = static_cast<std::size_t>(c.rate) * 3;
        const auto lx = test::lxCycles(periods, n);
        const auto sp = unevenSpeech(periods, n - 1234);
        const std::string from = dir.file("items.orv"), to = dir.file("pair.wav");
        std::remove(from.c_str());
        test::writeOrv(from, sp, lx, {}, c.rate, c.sp, c.lx);
        Recording r = loaded(from);
        Messages m;
        ASSERT_TRUE(saveDocument(r, to, m.notify()));
        const auto b = test::readBytes(to);
        const double t0 = std::min(c.sp, c.lx);
        auto at = [&](const std::vector<std::int16_t>& x, double start, long j) -> std::int16_t {
            const long i = std::lround((t0 - start) * c.rate) + j;
            return i >= 0 && i < static_cast<long>(x.size()) ? x[static_cast<std::size_t>(i)] : 0;
        };
        const long frames = std::min(std::lround((c.sp - t0) * c.rate) + static_cast<long>(sp.size()),
                                     std::lround((c.lx - t0) * c.rate) + static_cast<long>(lx.size()));
        ASSERT_EQ(le32(b, 42), static_cast<std::uint32_t>(4 * frames));
        ASSERT_EQ(b.size(), 46u + 4 * static_cast<std::size_t>(frames));
        long wrong = 0;
        for (long j = 0; j < frames; ++j) {
            const auto left = static_cast<std::int16_t>(b[46 + 4 * j] | b[47 + 4 * j] << 8);
            const auto right = static_cast<std::int16_t>(b[48 + 4 * j] | b[49 + 4 * j] << 8);
            wrong += left != at(sp, c.sp, j) || right != at(lx, c.lx, j);
        }
        EXPECT_EQ(wrong, 0);
    }
    // Items that do not overlap in time would leave one channel silent: refused, nothing written.
    const std::string from = dir.file("apart.orv"), to = dir.file("apart.wav");
    test::writeOrv(from, unevenSpeech(periods, 30000), test::lxCycles(periods, 30000), {}, 10000, 0, 3.0001);
    Recording r = loaded(from);
    Messages m;
    EXPECT_FALSE(saveDocument(r, to, m.notify()));
    EXPECT_EQ(m.seen, (std::vector<std::pair<std::string, bool>>{{"Speech and Lx do not overlap in time", true}}));
    EXPECT_FALSE(std::ifstream(to).good());
}

TEST(VorrelSaving, ShimmerSurvivesAWavRoundTripOfItemsStartingApart) {
    // SP at 0.05 s and LX at 0.2317 s, the speech level changing with each cycle: the WAV file
    // made from them measures the shimmer the ORV items did.
    TempDir dir;
    const std::vector<int> periods = {97, 103, 100, 95, 106};
    const auto lx = test::lxCycles(periods, 40000);
    const std::string from = dir.file("items.orv"), to = dir.file("pair.wav");
    test::writeOrv(from, unevenSpeech(periods, 40000, 1817), lx, {}, 10000, 0.05, 0.2317);
    Recording items = loaded(from);
    ASSERT_GT(items.m_shimmermean, 3);
    Messages m;
    ASSERT_TRUE(saveDocument(items, to, m.notify()));
    Recording wav = loaded(to);
    EXPECT_NEAR(wav.m_shimmermean, items.m_shimmermean, 0.05 * items.m_shimmermean);
    EXPECT_NEAR(wav.m_jittermean, items.m_jittermean, 0.05 * items.m_jittermean + 0.05);
}

TEST(VorrelSaving, FailedSavesSayWhyAndKeepFiles) {
    TempDir dir;
    const std::string from = dir.file("pair.wav");
    test::writeWav(from, {.channels = 2}, test::pcm16(std::vector<std::int16_t>(20000, 0)));
    Recording r = loaded(from);
    Messages m;
    // Nothing to save without periods.
    Recording empty;
    EXPECT_FALSE(saveDocument(empty, dir.file("x.orv"), m.notify()));
    EXPECT_TRUE(m.seen.empty());
    // A folder that does not exist.
    EXPECT_FALSE(saveDocument(r, dir.file("none/x.wav"), m.notify()));
    EXPECT_FALSE(saveDocument(r, dir.file("none/x.orv"), m.notify()));
    // An existing file that is not an ORV file is neither opened nor replaced.
    const std::string text = dir.file("notes.orv");
    std::ofstream(text) << "keep me";
    EXPECT_FALSE(saveDocument(r, text, m.notify()));
    EXPECT_EQ(test::readBytes(text).size(), 7u);
    // SP and LX at different rates cannot share one WAV file.
    Recording mixed = r;
    mixed.m_lxhdr.frameduration = 1.0 / 8000;
    EXPECT_FALSE(saveDocument(mixed, from, m.notify()));
    EXPECT_EQ(m.seen, (std::vector<std::pair<std::string, bool>>{{"Failed to open file", true},
                                                                  {"Could not create file", true},
                                                                  {"Could not create file", true},
                                                                  {"Speech and Lx have different sampling rates", true}}));
    EXPECT_EQ(r.m_path, from);
    // Only periods: no audio for a WAV file.
    Recording tx = test::txRecording({10000});
    EXPECT_FALSE(saveDocument(tx, dir.file("t.wav"), m.notify()));
    EXPECT_EQ(m.seen.back(), std::make_pair(std::string("No audio to save"), false));
}

// Names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Periods whose frame duration is damaged (0.5 s instead of 1 us) would span years: the track
// covers what the recording's signals hold (here 1 s of LX from the start of TX), and the save
// fits in a modest memory.
TEST(VorrelSaving, TheTrackEndsWithTheSignals) {
    TempDir dir;
    const std::string path = dir.file("take.orv");
    test::writeOrv(path, test::sine(100, 20000, 20000, 3000), test::lxCycles({100}, 20000), {}, 20000);
    Recording r = loaded(path);
    ASSERT_GT(r.periodCount(), 50);
    EXPECT_EQ(cqTrack(r, 0.005).size(), 200u);  // the periods end within the 1 s of LX
    r.m_txhdr.frameduration = 0.5;
    test::MemoryLimit limit(1 << 20);
    EXPECT_EQ(cqTrack(r, 0.005).size(), 200u);  // 1 s / 5 ms
    Messages m;
    ASSERT_TRUE(saveDocument(r, dir.file("out.orv"), m.notify()));
    EXPECT_TRUE(m.seen.empty());
    const auto items = test::orvItems(dir.file("out.orv"));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[3].datatype, 16);
    EXPECT_EQ(items[3].numframes, 200);
}

// A save that runs out of memory (here: any allocation above a ceiling, at every ceiling from
// where the save cannot even start to where it succeeds) fails with its message, leaves no
// temporary file and removes the data file it created; an existing data file stays as it was.
TEST(VorrelSaving, ASaveOutOfMemoryFailsAndLeavesNothingBehind) {
    TempDir dir;
    const std::string from = dir.file("take.orv");
    test::writeOrv(from, test::sine(100, 20000, 20000, 3000), test::lxCycles({100}, 20000), {}, 20000);
    Recording r = loaded(from);
    const auto before = test::readBytes(from);
    const auto names = namesIn(dir.path());
    int failed = 0;
    bool saved = false;
    for (std::size_t ceiling = 256; !saved; ceiling *= 2) {
        SCOPED_TRACE(ceiling);
        ASSERT_LT(ceiling, std::size_t{1} << 30);
        for (const std::string& to : {dir.file("new.orv"), from}) {
            Messages m;
            bool ok = false;
            {
                test::MemoryLimit limit(ceiling);
                ok = saveOrvItems(r, to, m.notify());
            }
            if (ok) {
                saved = true;
                EXPECT_TRUE(m.seen.empty());
                std::remove(dir.file("new.orv").c_str());
                std::remove(dir.file("take.bak").c_str());
            } else {
                ++failed;
                EXPECT_EQ(m.seen, (std::vector<std::pair<std::string, bool>>{{"ORV update failed", true}}));
                EXPECT_TRUE(test::readBytes(from) == before);
            }
            EXPECT_EQ(namesIn(dir.path()), names);
        }
    }
    EXPECT_GT(failed, 0);
}

TEST(VorrelStatistics, TableHasOneLinePerBin) {
    Recording r = test::txRecording(std::vector<std::int32_t>(2000, 10000));
    NoProgress none;
    analyse(r, none);
    std::istringstream in(statisticsTable(r));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 129u);
    EXPECT_EQ(lines[0], "Freq\tDx1\tDx2\tCumDx1\tCumdx2\tPercent\tJitter\tShimmer");
    EXPECT_EQ(lines[1], "60\t1e-06\t1e-06\t5e-06\t5.00501e-06\t0\t0.001");
    EXPECT_NE(lines[2].find("\t0.78125\t"), std::string::npos);
    EXPECT_NE(lines[128].find("\t99.2188\t"), std::string::npos);
    EXPECT_EQ(std::count(lines[29].begin(), lines[29].end(), '\t'), 6);  // no Shimmer value without SP
    TempDir dir;
    ASSERT_EQ(writeStatisticsFile(r, dir.file("s.txt")), "");
    EXPECT_EQ(test::readBytes(dir.file("s.txt")).size(), statisticsTable(r).size());
    EXPECT_EQ(writeStatisticsFile(r, dir.file("none/s.txt")), "Could not open '" + dir.file("none/s.txt") + "'");
    EXPECT_EQ(statisticsFileName("/a/take.orv"), "/a/take.txt");
    EXPECT_EQ(statisticsFileName("/a/take"), "/a/take");
}

TEST(VorrelStatistics, CsvLinesAreQuotedWithUnits) {
    Recording r = test::txRecording(std::vector<std::int32_t>(2000, 10000));
    r.m_path = "/data/say \"ah\".orv";
    NoProgress none;
    analyse(r, none);
    const std::string csv = statisticsCsv(r);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(csv.substr(at, end - at));
    ASSERT_EQ(lines.size(), 37u);
    EXPECT_EQ(lines[0], "\"Filename\",\"/data/say \"\"ah\"\".orv\"");
    EXPECT_EQ(lines[1], "\"ORV Items\",\"0.00,0.00,3.00\"");
    EXPECT_EQ(lines[2], "\"Total Time\",\"20.0\",\"s\"");
    EXPECT_EQ(lines[5], "\"Regularity\",\"99.9\",\"%\"");
    EXPECT_EQ(lines[11], "\"Fx Mean\",\"100.0\",\"Hz\"");
    EXPECT_EQ(lines[12], "\"Fx StdDev\",\"0.00\",\"Hz\"");
    EXPECT_EQ(lines[13], "\"Fx Coefficient of Variance\",\"0.00\"");
    EXPECT_EQ(lines[16], "\"0% Percentile\",\"60.0\",\"Hz\"");
    EXPECT_EQ(lines[36].substr(0, 18), "\"100% Percentile\",");
}

TEST(VorrelStatistics, CsvGivesTheFxSpreadInHertz) {
    // Periods alternating 10 and 10.5 ms, all regular: python3 over the same steps gives the mean
    // 97.560976 Hz, the coefficient of variation 0.024400 and the spread 2.380469 Hz.
    std::vector<std::int32_t> periods;
    for (int k = 0; k < 2000; ++k) periods.push_back(k % 2 ? 10500 : 10000);
    Recording r = test::txRecording(periods);
    NoProgress none;
    analyse(r, none);
    const std::string csv = statisticsCsv(r);
    EXPECT_NE(csv.find("\"Fx Mean\",\"97.6\",\"Hz\"\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\"Fx StdDev\",\"2.38\",\"Hz\"\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\"Fx Coefficient of Variance\",\"0.02\"\r\n"), std::string::npos);
}

TEST(VorrelSaving, TrackHoldsZeroFromThePauseLimitOn) {
    // A middle period of 24999 us is measured (9999 us closed: 39.9976 %); one of 25000 us is a
    // pause (0).
    const struct {
        std::int32_t period;
        float value;
    } cases[] = {{24999, 39.9976f}, {25000, 0}};
    for (const auto& c : cases) {
        Recording r = test::txRecording({10000, c.period, 10000});
        r.m_closed = {0, static_cast<std::int32_t>(c.period * 0.4), 0};
        const auto track = cqTrack(r, 0.005);
        ASSERT_GE(track.size(), 4u);
        EXPECT_NEAR(track[2], c.value, 0.0001) << c.period;  // 10 .. 15 ms lies in the middle period
    }
}

}  // namespace
}  // namespace vorrel
