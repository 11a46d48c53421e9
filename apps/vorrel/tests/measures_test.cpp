// The closed quotient, shimmer and phonetogram of recordings whose SP, LX and TX items start at
// different times and run at different rates, checked against a second computation written here
// straight from the documented rules (closed phase, Qx, peak-to-peak shimmer, phonetogram cells):
// every TX time t lies at LX sample (t + TX offset - LX offset) / LX frame and at SP sample
// (t + TX offset - SP offset) / SP frame.
#include "analysis.h"
#include "closedquotient.h"
#include "fixtures.h"
#include "loading.h"
#include "orvlib/files.h"
#include "perturbation.h"
#include "phonetogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vorrel {
namespace {

using Samples = std::vector<std::int16_t>;

// ---- The second computation ---------------------------------------------------------------------

struct Reference {
    const Recording& r;
    const std::vector<std::int32_t>& T = *r.m_tx;
    double dt = r.m_txhdr.frameduration;
    int nb = r.m_nbins;
    long limit = static_cast<long>(std::trunc(0.025 / dt));

    // A frequency counts when it lies on the scale 60 .. 600 Hz (the fixtures keep clear of its ends).
    static bool onScale(double f) { return f >= 60 && f < 600; }

    // The closed duration (seconds) of the period from t0 to t1: samples strictly above the line
    // through the two half-way points between the baseline (through the minima before the start
    // and before the end) and the peaks of this and of the next cycle.
    double closedSeconds(double t0, double t1) const {
        const Samples& x = *r.m_lx;
        const double dl = r.m_lxhdr.frameduration;
        const long nl = static_cast<long>(x.size());
        const double shift = r.m_txhdr.offset - r.m_lxhdr.offset;
        const double a = (t0 + shift) / dl + 0.5, b = (t1 + shift) / dl + 0.5;
        if (a < 0 || b < 0 || a >= nl || b >= nl) return 0;
        const long i0 = static_cast<long>(a), i1 = static_cast<long>(b), half = (i1 - i0) / 2;
        long m1 = i0, m2 = i1, p3 = i0, p4 = i1;
        for (long j = i0 - 1; j > i0 - half && j > 0; --j)
            if (x[j] < x[m1]) m1 = j;
        for (long j = i1 - 1; j > i1 - half; --j)
            if (x[j] < x[m2]) m2 = j;
        for (long j = i0 + 1; j < m2; ++j)
            if (x[j] > x[p3]) p3 = j;
        for (long j = i1 + 1; j < i1 + half && j < nl; ++j)
            if (x[j] > x[p4]) p4 = j;
        auto base = [&](double at) {
            return m2 == m1 ? double(x[m1]) : x[m1] + (x[m2] - x[m1]) * (at - m1) / double(m2 - m1);
        };
        const double w3 = (base(p3) + x[p3]) / 2, w4 = (base(p4) + x[p4]) / 2;
        long count = 0;
        for (long j = i0; j < i1; ++j) {
            const double level = p4 == p3 ? w3 : w3 + (w4 - w3) * (j - p3) / double(p4 - p3);
            if (x[j] > level) ++count;
        }
        return count * dl;
    }

    std::vector<std::int32_t> closed() const {
        std::vector<std::int32_t> out;
        long start = 0;
        for (std::size_t k = 0; k < T.size(); ++k) {
            long window = 0;
            if (T[k] < limit)
                window = T[k];
            else if (k > 0 && T[k - 1] < limit)
                window = T[k - 1];
            long end = start;
            if (window > 0) {
                const double t0 = start * dt;
                end = static_cast<long>(std::trunc((t0 + closedSeconds(t0, (start + window) * dt)) / dt + 0.5));
            }
            out.push_back(static_cast<std::int32_t>(std::clamp(end - start, 0L, long(T[k]))));
            start += T[k];
        }
        return out;
    }

    struct Qx {
        std::vector<double> bins;
        double mean = 0, spread = 0;
    };
    Qx qx(const std::vector<std::int32_t>& closedFrames) const {
        Qx q{std::vector<double>(nb, 0)};
        for (std::size_t k = 0; k < T.size(); ++k) {
            if (!onScale(1 / (T[k] * dt))) continue;
            const long bin = std::lround(double(closedFrames[k]) * nb / T[k]);  // quotients are >= 0
            if (bin >= 1 && bin <= nb - 2) q.bins[bin] += T[k] * dt;
        }
        double W = 0, S1 = 0, S2 = 0;
        for (int i = 0; i < nb; ++i) {
            const double v = i * 100.0 / nb;
            W += q.bins[i];
            S1 += v * q.bins[i];
            S2 += v * v * q.bins[i];
        }
        if (W > 0) {
            q.mean = S1 / W;
            q.spread = std::sqrt(std::max(0.0, (S2 - S1 * S1 / W) / W));
        }
        return q;
    }

    // The SP sample at TX frame position pos, held within the item.
    long spIndex(long pos) const {
        const double v = (pos * dt + (r.m_txhdr.offset - r.m_sphdr.offset)) / r.m_sphdr.frameduration;
        const long last = static_cast<long>(r.m_sp->size()) - 1;
        return v <= 0 ? 0 : v >= last ? last : static_cast<long>(v);
    }
    int peakToPeak(long a, long b) const {
        const long first = spIndex(a), second = spIndex(b);
        if (first >= second) return 1;
        int hi = 1, lo = 0;
        for (long j = first; j < second; ++j) {
            hi = std::max<int>(hi, (*r.m_sp)[j]);
            lo = std::min<int>(lo, (*r.m_sp)[j]);
        }
        return hi - lo;
    }

    struct Perturbation {
        std::vector<double> bins;
        double mean = 0;
    };
    Perturbation jitter() const {
        return perturbation([&](long m) { return double(T[m]); });
    }
    Perturbation shimmer() const {
        const long n = static_cast<long>(T.size());
        std::vector<long> start(n + 1, 0);
        for (long k = 0; k < n; ++k) start[k + 1] = start[k] + T[k];
        return perturbation([&](long m) { return double(peakToPeak(start[m], start[m + 1])); });
    }
    // How much the measure of each centre period falls short of the mean over it and its four
    // neighbours (pauses there count as the centre), in percent, by time.
    template <typename Measure>
    Perturbation perturbation(Measure amplitude) const {
        Perturbation s{std::vector<double>(nb, 0)};
        const long n = static_cast<long>(T.size());
        double sa = 0, sw = 0;
        for (long k = 2; k < n - 3; ++k) {
            if (T[k] >= limit) continue;
            double sum = 0;
            for (long m = k - 2; m <= k + 2; ++m) sum += T[m] > limit ? amplitude(k) : amplitude(m);
            const double h = (1 - 5 * amplitude(k) / sum) * 100;
            const double position = (h + 50) * nb / 100;  // bin i is centred on position i
            const long bin = static_cast<long>(std::floor(position + 0.5));
            if (bin >= 0 && bin < nb) s.bins[bin] += T[k] * dt;
            sa += std::fabs(h) * T[k];
            sw += T[k];
        }
        s.mean = sw > 0 ? sa / sw : 0;
        return s;
    }

    // Phonetogram cells: time per Fx bin and whole-decibel level of the mean squared speech over
    // each period (the samples from its start to the start of the next).
    std::vector<std::vector<double>> phonetogram() const {
        std::vector<std::vector<double>> cells(nb, std::vector<double>(kPhonLevels, 0));
        const Samples& sp = *r.m_sp;
        const double ds = r.m_sphdr.frameduration;
        const long count = static_cast<long>(sp.size());
        long s = static_cast<long>(std::trunc((r.m_txhdr.offset - r.m_sphdr.offset) / ds + 0.5));
        for (std::int32_t period : T) {
            const double seconds = period * dt;
            const long e = static_cast<long>(std::trunc(s + seconds / ds + 0.5));
            const double f = 1 / seconds;
            if (onScale(f) && s >= 0 && s < count && e < count && s < e) {
                double energy = 0;
                for (long j = s; j < e; ++j) energy += double(sp[j]) * sp[j];
                energy /= double(e - s);
                const int bin = static_cast<int>(std::floor(std::log10(f / 60) * nb));
                if (energy >= 1) {
                    const int level = static_cast<int>(std::trunc(10 * std::log10(energy)));
                    if (level >= 0 && level < kPhonLevels) cells[bin][level] += seconds;
                }
            }
            s = e;
        }
        return cells;
    }
};

// ---- Fixtures -----------------------------------------------------------------------------------

// A small deterministic noise, -40 .. 40.
int noise(unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % 81) - 40;
}

// The periods (microseconds) of a voice that visits what the measures must tell apart: a pause as
// the second period, uneven periods near 100 Hz, a stretch of 300 .. 600 Hz, periods of just
// under, exactly and just over 25 ms (the pause limit), pauses after each, and a long pause, among
// cycles of growing amplitude.
std::vector<std::int32_t> mixedPeriods() {
    std::vector<std::int32_t> T = {9100, 30000, 9000, 9300, 8700, 16400, 16300, 16450, 9000};  // 61 Hz: bin 0
    unsigned seed = 7;
    for (int k = 0; k < 160; ++k) T.push_back(9000 + 40 * noise(seed) + (k % 3) * 700);
    for (int k = 0; k < 60; ++k) T.push_back(1700 + 25 * (k % 7) * 9 + 3 * noise(seed));  // 300 .. 590 Hz
    for (int k = 0; k < 40; ++k) T.push_back(7000 + 30 * noise(seed));
    for (std::int32_t pause : {24999, 9000, 9400, 25000, 8800, 9100, 25001, 9000, 40000, 9300, 9500, 8900, 24999,
                               26000, 9000, 9100, 25000, 27000, 9200, 9000, 8800})
        T.push_back(pause);
    for (int k = 0; k < 120; ++k) T.push_back(11000 + 50 * noise(seed) - (k % 4) * 900);
    return T;
}

// Samples at `rate` from `start` seconds on, of a signal shaped per TX cycle: `shape`(k, phase,
// seconds of the cycle) for the cycle k the sample time falls in (cycles counted from txStart).
template <typename Shape>
Samples overCycles(const std::vector<std::int32_t>& T, double frame, double txStart, double start, int rate,
                   std::size_t count, Shape shape) {
    std::vector<double> starts = {txStart};
    for (std::int32_t p : T) starts.push_back(starts.back() + p * frame);
    Samples x(count);
    std::size_t k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = start + double(i) / rate;
        while (k + 1 < starts.size() && t >= starts[k + 1]) ++k;
        const bool inside = t >= starts.front() && k < T.size();
        const double length = inside ? starts[k + 1] - starts[k] : 0.01;
        const double phase = inside ? (t - starts[k]) / length : std::fmod(t, 0.01) / 0.01;
        x[i] = static_cast<std::int16_t>(std::clamp(shape(inside ? long(k) : -1, phase, length), -32767.0, 32767.0));
    }
    return x;
}

struct Layout {
    double sp, lx, tx;  // item offsets, seconds
    int spRate, lxRate;
    double txFrame = 0.000001;  // periods in frames of this many seconds
};

// A recording of mixedPeriods() with its items laid out as given: LX contact pulses that grow from
// cycle to cycle (every fourth clipped flat at its top), on a baseline that wanders and is clipped
// flat at its lowest, with a dip in its first two samples; speech whose level changes with each
// cycle, each cycle starting at its peak. SP ends before the periods do and LX a little before that.
Recording laidOut(const Layout& at) {
    Recording r = test::txRecording(mixedPeriods());
    for (std::int32_t& p : *r.m_tx) p = static_cast<std::int32_t>(std::lround(p * 1e-6 / at.txFrame));
    r.m_txhdr.frameduration = at.txFrame;
    r.m_txhdr.offset = at.tx;
    double span = 0;
    for (std::int32_t p : *r.m_tx) span += p * at.txFrame;
    const double end = at.tx + span;
    unsigned seed = 11;
    auto lxShape = [&](long k, double phase, double length) {
        const double amplitude = 4000 + 35.0 * (k % 150);
        const double closedShare = length < 0.004 ? 0.5 : 0.35 + 0.1 * ((k / 5) % 3);
        const double baseline = -6000 + 2500 * std::sin(k * 0.37);
        double pulse = phase < closedShare ? amplitude * std::sin(M_PI * phase / closedShare) : 0;
        if (k % 4 == 1) pulse = std::min(pulse, 0.8 * amplitude);  // a flat top
        return std::max(baseline + std::round(pulse) + (k % 4 == 1 && pulse == 0.8 * amplitude ? 0 : noise(seed)),
                        -7000.0);  // clipped: a flat minimum
    };
    auto spShape = [&](long k, double phase, double) {
        // Now and then a cycle of +-1 (a mean square of exactly 1, the quietest level counted) or of
        // +-1 with every tenth sample 0 (just below it).
        const double sign = phase < 0.5 ? 1 : -1;
        if (k % 37 == 3) return sign;
        if (k % 37 == 4) return static_cast<long>(phase * 1000) % 10 == 0 ? 0 : sign;
        return (1500 + 400 * (k % 5) + 20 * (k % 11)) * std::cos(2 * M_PI * phase) + noise(seed);
    };
    orv::orvnewheader(r.m_lxhdr, 2, 0, 2, 1, 1.0 / at.lxRate, at.lx, 1, 0, 0);
    orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, 1.0 / at.spRate, at.sp, 1, 0, 0);
    r.m_lx = overCycles(*r.m_tx, at.txFrame, at.tx, at.lx, at.lxRate, static_cast<std::size_t>((end - 0.05 - at.lx) * at.lxRate),
                        lxShape);
    r.m_sp = overCycles(*r.m_tx, at.txFrame, at.tx, at.sp, at.spRate, static_cast<std::size_t>((end - 0.3 - at.sp) * at.spRate),
                        spShape);
    (*r.m_lx)[0] = -20000;
    (*r.m_lx)[1] = -12000;
    r.m_lxhdr.numframes = static_cast<std::int32_t>(r.m_lx->size());
    // The last two speech samples, in the period that runs past the item's end, stand out.
    r.m_sp->rbegin()[1] = 25000;
    r.m_sp->back() = -25000;
    r.m_sphdr.numframes = static_cast<std::int32_t>(r.m_sp->size());
    return r;
}

const Layout kLayouts[] = {
    {0.05, 0.2317, 0.2317, 10000, 10000},  // periods found in LX, SP earlier
    {0.2317, 0.05, 0.05, 16000, 10000},
    {0.0, 0.0123, 0.0789, 22050, 11025},   // three different starts
    {0.1, 0.0, 0.03, 8000, 20000},
    {0.3, 0.3, 0.3, 12000, 12000},          // together
    {0.5, 0.41, 0.02, 10000, 10000},        // periods before both signals start
    {0.0, 0.1, 0.1022, 16000, 11025},       // the first period's minimum search reaches LX's start
    {0.0123, 0.0611, 0.0123, 10000, 10000, 0.0001},  // periods in frames of one speech sample
};

// The image and ellipse drawn from phonetogram cells: a window of 50 levels whose bottom lies 47
// below the highest occupied level (0 at least); each cell's grey 2 .. levels - 1 by its share of
// the fullest cell; the ellipse from the weighted moments of the window's cells at the bins'
// midpoints, twice the standard deviations along its principal axes, a point every 0.05 radians.
void expectPhonetogramImage(const Recording& r, const std::vector<std::vector<double>>& cells, int levels) {
    const int nb = r.m_nbins;
    int top = 0;
    double fullest = 0;
    for (int i = 0; i < nb; ++i)
        for (int l = 0; l < kPhonLevels; ++l)
            if (cells[i][l] > 0) {
                top = std::max(top, l);
                fullest = std::max(fullest, cells[i][l]);
            }
    const int bottom = std::max(0, top - 47);
    int differ = 0;
    double W = 0, X = 0, Y = 0, XX = 0, YY = 0, XY = 0;
    for (int i = 0; i < nb; ++i) {
        const double x = (60 * std::pow(10.0, double(i) / nb) + 60 * std::pow(10.0, double(i + 1) / nb)) / 2;
        for (int h = 0; h < kPhonWindow; ++h) {
            const double w = cells[i][bottom + h];
            const int grey = w == 0 ? 0 : std::min(static_cast<int>((levels - 2) * w / fullest + 2), levels - 1);
            differ += r.m_phonimage[static_cast<std::size_t>(i * kPhonWindow + h)] != grey;
            W += w, X += w * x, Y += w * h, XX += w * x * x, YY += w * h * h, XY += w * x * h;
        }
    }
    EXPECT_EQ(differ, 0);
    const double mx = X / W, my = Y / W, vx = XX / W - mx * mx, vy = YY / W - my * my;
    const double rho = (XY / W - mx * my) / std::sqrt(vx * vy);
    const double Q = std::sqrt((vx - vy) * (vx - vy) + 4 * rho * rho * vx * vy);
    const double A = 2 * std::sqrt((vx + vy + Q) / 4), B = 2 * std::sqrt((vx + vy - Q) / 4);
    const double th = std::atan2(2 * rho * std::sqrt(vx * vy), vx - vy) / 2;
    int k = 0;
    for (double t = 0; t <= 6.3; t += 0.05, ++k) {
        ASSERT_LT(k, r.m_nell);
        EXPECT_NEAR(r.m_ellx[k], mx + A * std::cos(th) * std::cos(t) - B * std::sin(th) * std::sin(t), 1e-6 * A);
        EXPECT_NEAR(r.m_elly[k], my + A * std::sin(th) * std::cos(t) + B * std::cos(th) * std::sin(t), 1e-6 * A);
    }
    EXPECT_EQ(r.m_nell, k);
}

// ---- The tests ----------------------------------------------------------------------------------

TEST(VorrelMeasures, ClosedQuotientShimmerAndPhonetogramMatchTheRules) {
    for (const Layout& at : kLayouts) {
        SCOPED_TRACE(testing::Message() << "SP " << at.sp << " s at " << at.spRate << " Hz, LX " << at.lx << " s at "
                                        << at.lxRate << " Hz, TX " << at.tx << " s");
        Recording r = laidOut(at);
        NoProgress none;
        ASSERT_TRUE(analyse(r, none));
        const Reference ref{r};
        const auto closed = ref.closed();
        ASSERT_EQ(r.m_closed.size(), closed.size());
        int differ = 0, measured = 0;
        for (std::size_t k = 0; k < closed.size(); ++k) {
            differ += r.m_closed[k] != closed[k];
            measured += closed[k] > 0;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(measured, 250);  // most periods lie inside LX
        const auto qx = ref.qx(closed);
        double counted = 0;
        for (int i = 0; i < r.m_nbins; ++i) {
            EXPECT_NEAR(r.m_qx[i], std::max(qx.bins[i], r.txFrame()), 1e-12) << "Qx bin " << i;
            counted += qx.bins[i];
        }
        EXPECT_GT(counted, 2.0);
        EXPECT_NEAR(r.m_cqmean, qx.mean, 1e-9);
        EXPECT_NEAR(r.m_cqstd, qx.spread, 1e-9);

        const auto shimmer = ref.shimmer(), jitter = ref.jitter();
        for (int i = 0; i < r.m_nbins; ++i) {
            EXPECT_NEAR(r.m_shimmer[i], shimmer.bins[i] == 0 ? 0.001 : shimmer.bins[i], 1e-12) << "shimmer bin " << i;
            EXPECT_NEAR(r.m_jitter[i], jitter.bins[i] == 0 ? 0.001 : jitter.bins[i], 1e-12) << "jitter bin " << i;
        }
        EXPECT_NEAR(r.m_shimmermean, shimmer.mean, 1e-9);
        EXPECT_NEAR(r.m_jittermean, jitter.mean, 1e-9);
        EXPECT_EQ(r.m_shimmermax, *std::max_element(shimmer.bins.begin(), shimmer.bins.end()));
        EXPECT_EQ(r.m_jittermax, *std::max_element(jitter.bins.begin(), jitter.bins.end()));
        EXPECT_LT(r.m_jittermax, 1.0);
        EXPECT_GT(shimmer.mean, 2);

        // The phonetogram of this speech and of the same speech 36 dB quieter but for the +-1
        // cycles (its top level then below 47: the window starts at level 0, where they lie).
        for (int quieter : {1, 64}) {
            SCOPED_TRACE(quieter);
            if (quieter > 1)
                for (auto& v : *r.m_sp)
                    if (std::abs(v) > 1) v = static_cast<std::int16_t>(v / quieter);
            const int levels = 16;
            CalcPhonetogram(r, levels);
            const auto cells = ref.phonetogram();
            int occupied = 0, quiet = 0;
            for (int i = 0; i < r.m_nbins; ++i)
                for (int l = 0; l < kPhonLevels; ++l) {
                    EXPECT_NEAR(r.m_phon[i][l], cells[i][l], 1e-12) << "cell " << i << ", " << l;
                    occupied += cells[i][l] > 0;
                    quiet += l == 0 && cells[i][l] > 0;
                }
            EXPECT_GT(occupied, 8);
            EXPECT_GT(quiet, 0);  // the +-1 cycles at level 0
            expectPhonetogramImage(r, cells, levels);
        }
    }
}

TEST(VorrelMeasures, ClosedQuotientSpreadOfTwoBins) {
    // Ten bins; quotients of 30 % over 6 ms periods and 50 % over 9 ms periods: the mean and spread
    // of the two bins weighted by their time (python3 over the 40 periods: mean 44.716981, spread
    // 8.817601).
    std::vector<std::int32_t> T;
    std::vector<std::int32_t> closed;
    for (int k = 0; k < 40; ++k) {
        T.push_back(k % 3 ? 9000 : 6000);
        closed.push_back(k % 3 ? 4500 : 1800);
    }
    Recording r = test::txRecording(T);
    r.m_nbins = 10;
    r.m_closed = closed;
    CalcQx(r);
    const double w30 = 14 * 0.006, w50 = 26 * 0.009, W = w30 + w50;
    const double mean = (30 * w30 + 50 * w50) / W;
    const double spread = std::sqrt((30 * 30 * w30 + 50 * 50 * w50) / W - mean * mean);
    EXPECT_NEAR(r.m_qx[3], w30, 1e-12);
    EXPECT_NEAR(r.m_qx[5], w50, 1e-12);
    EXPECT_NEAR(r.m_cqmean, mean, 1e-9);
    EXPECT_NEAR(r.m_cqstd, spread, 1e-9);
    EXPECT_NEAR(r.m_cqmean, 44.716981, 1e-6);
    EXPECT_NEAR(r.m_cqstd, 8.817601, 1e-6);
    EXPECT_NEAR(r.m_qxmax, w50, 1e-12);
}

TEST(VorrelMeasures, FoundPeriodsStartWithTheLarynxItem) {
    // Periods found in an LX item starting 0.2317 s in count from there, whatever the SP start.
    test::TempDir dir;
    const std::string path = dir.file("apart.orv");
    const std::vector<int> cycle = {97, 103, 100, 95, 106};
    test::writeOrv(path, test::sine(180, 10000, 30000, 3000), test::lxCycles(cycle, 30000, 0.45), {}, 10000, 0.05,
                   0.2317);
    Recording r;
    ASSERT_TRUE(openRecording(r, path, {}, [](const std::string& m) { ADD_FAILURE() << m; }));
    NoProgress none;
    ASSERT_TRUE(analyse(r, none));
    EXPECT_DOUBLE_EQ(r.m_txhdr.offset, 0.2317);
    EXPECT_DOUBLE_EQ(r.m_sphdr.offset, 0.05);
    // The made TX header: 32-bit integer periods of one microsecond, one a frame, synchronous
    // with LX.
    const orv::item_header& h = r.m_txhdr;
    EXPECT_EQ(std::vector<int>({h.datatype, h.floating, h.datasize, h.framesize, h.windowsize, h.overlap, h.lxsync}),
              std::vector<int>({3, 0, 4, 1, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(h.frameduration, 0.000001);
    EXPECT_EQ(h.numframes, r.periodCount());
    ASSERT_GT(r.periodCount(), 250);
    EXPECT_EQ(r.m_closed, Reference{r}.closed());
}

}  // namespace
}  // namespace vorrel
