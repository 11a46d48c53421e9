#include "analysis.h"
#include "fixtures.h"
#include "loading.h"
#include "orvlib/files.h"
#include "perturbation.h"
#include "phonetogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace vorrel {
namespace {

using test::TempDir;

// Speech whose amplitude wanders, so that shimmer and the phonetogram have something to show.
std::vector<std::int16_t> speech(std::size_t n) {
    std::vector<std::int16_t> sp(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        sp[i] = static_cast<std::int16_t>((8000 + 3000 * std::sin(2 * std::numbers::pi * t / 1370)) *
                                          std::sin(2 * std::numbers::pi * t / 100.3));
    }
    return sp;
}

const std::vector<int> kPeriods = {97, 103, 100, 95, 106};

Recording openAndAnalyse(const std::string& path) {
    Recording r;
    EXPECT_TRUE(openRecording(r, path, {}, [](const std::string& m) { ADD_FAILURE() << m; }));
    NoProgress none;
    EXPECT_TRUE(analyse(r, none));
    CalcPhonetogram(r, 40);
    return r;
}

void expectSameMeasures(const Recording& a, const Recording& b) {
    EXPECT_EQ(*a.m_tx, *b.m_tx);
    EXPECT_EQ(a.m_closed, b.m_closed);
    EXPECT_EQ(a.m_cqmean, b.m_cqmean);
    EXPECT_EQ(a.m_qx, b.m_qx);
    EXPECT_EQ(a.m_shimmer, b.m_shimmer);
    EXPECT_EQ(a.m_shimmermean, b.m_shimmermean);
    EXPECT_EQ(a.m_jittermean, b.m_jittermean);
    EXPECT_EQ(a.m_phon, b.m_phon);
}

TEST(VorrelOffsets, ItemsStartingLaterGiveTheSameMeasures) {
    TempDir dir;
    const auto lx = test::lxCycles(kPeriods, 30000, 0.45);
    const auto sp = speech(lx.size());
    const std::string atZero = dir.file("zero.orv");
    test::writeOrv(atZero, sp, lx, {}, 10000);
    const Recording reference = openAndAnalyse(atZero);
    ASSERT_GT(reference.m_tx->size(), 250u);
    ASSERT_GT(reference.m_cqmean, 20);
    ASSERT_GT(reference.m_shimmermean, 0.5);
    for (double offset : {0.1, 0.3745, 12.5}) {
        const std::string later = dir.file("later" + std::to_string(offset) + ".orv");
        test::writeOrv(later, sp, lx, {}, 10000, offset);
        const Recording r = openAndAnalyse(later);
        EXPECT_DOUBLE_EQ(r.m_txhdr.offset, offset);
        expectSameMeasures(reference, r);
    }
}

TEST(VorrelOffsets, PeriodsStartingInsideTheSignalsAreMeasuredThere) {
    // The same cycles with 0.125 s more signal in front (at 8192 Hz, so that the offset is a whole
    // number of samples in binary too): a TX track that starts 0.125 s into the longer items
    // meets exactly the samples the track at 0 met in the shorter ones.
    const std::size_t lead = 1024, n = 30000;
    const auto longLx = test::lxCycles(kPeriods, n + lead, 0.45);
    const auto longSp = speech(n + lead);
    Recording shorter;
    orv::orvnewheader(shorter.m_lxhdr, 2, 0, 2, 1, 1.0 / 8192, 0, 1, 0, 0);
    orv::orvnewheader(shorter.m_sphdr, 1, 0, 2, 1, 1.0 / 8192, 0, 1, 0, 0);
    shorter.m_lx.emplace(longLx.begin() + lead, longLx.end());
    shorter.m_sp.emplace(longSp.begin() + lead, longSp.end());
    NoProgress none;
    ASSERT_TRUE(analyse(shorter, none));

    Recording longer;
    longer.m_lxhdr = shorter.m_lxhdr;
    longer.m_sphdr = shorter.m_sphdr;
    longer.m_lx = longLx;
    longer.m_sp = longSp;
    longer.m_txhdr = shorter.m_txhdr;
    longer.m_txhdr.offset = 0.125;
    longer.m_tx = shorter.m_tx;
    ASSERT_TRUE(analyse(longer, none));

    const auto& T = *shorter.m_tx;
    ASSERT_GT(T.size(), 250u);
    std::int64_t start = 0;
    for (std::size_t k = 0; k < T.size(); ++k) {
        // The first period's baseline may look back into the extra lead; the rest are identical.
        if (k > 0) {
            EXPECT_EQ(longer.m_closed[k], shorter.m_closed[k]) << k;
        }
        EXPECT_EQ(PeakToPeak(longer, start, start + T[k]), PeakToPeak(shorter, start, start + T[k])) << k;
        start += T[k];
    }
    CalcPhonetogram(shorter, 40);
    CalcPhonetogram(longer, 40);
    EXPECT_EQ(longer.m_phon, shorter.m_phon);
}

}  // namespace
}  // namespace vorrel
