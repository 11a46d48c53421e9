// Every design filterdesign returns, over the whole space its limits allow, has finite
// coefficients and poles strictly inside the unit circle, decided exactly on the stored doubles.
#include "filter/design.h"
#include "filter/response.h"
#include "filter/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct CascadeDeleter {
    void operator()(filtercascade* c) const { filterfree(c); }
};
using CascadePtr = std::unique_ptr<filtercascade, CascadeDeleter>;

// The sign of an exact sum of doubles: the terms are gathered into a non-overlapping expansion
// (each step an error-free sum, a + b = s + e exactly), whose largest non-zero component, the
// last, carries the sign of the whole.
int exactSign(std::initializer_list<double> terms)
{
    std::vector<double> expansion;
    for (double q : terms) {
        std::vector<double> grown;
        for (double h : expansion) {
            const double s = q + h;
            const double hv = s - q;
            const double qv = s - hv;
            grown.push_back((q - qv) + (h - hv));
            q = s;
        }
        grown.push_back(q);
        expansion = grown;
    }
    for (auto it = expansion.rbegin(); it != expansion.rend(); ++it)
        if (*it != 0.0)
            return *it > 0 ? 1 : -1;
    return 0;
}

// The cascade's gain at f, each section evaluated in extended precision from its coefficients.
double gainAt(const filtercascade& c, double f, double fs)
{
    using C = std::complex<long double>;
    const C z1 = std::polar(1.0L, -2.0L * static_cast<long double>(M_PI) * f / fs);  // z^-1
    C gain = 1.0L;
    for (int i = 0; i < c.nsections; ++i) {
        const double* b = c.sections[i].num;
        const double* a = c.sections[i].den;
        gain *= (static_cast<long double>(b[0]) + z1 * (static_cast<long double>(b[1]) + z1 * static_cast<long double>(b[2]))) /
                (static_cast<long double>(a[0]) + z1 * (static_cast<long double>(a[1]) + z1 * static_cast<long double>(a[2])));
    }
    return static_cast<double>(std::abs(gain));
}

// Jury's conditions for 1 + a1 z^-1 + a2 z^-2: D(1) > 0, D(-1) > 0 and |a2| < 1, each sign exact.
bool juryStable(const double* a)
{
    return a[0] == 1.0 && exactSign({1.0, a[1], a[2]}) > 0 && exactSign({1.0, -a[1], a[2]}) > 0 &&
           exactSign({1.0, -a[2]}) > 0 && exactSign({1.0, a[2]}) > 0;
}

TEST(FilterStability, ExactSignOfSumsBelowRounding)
{
    const double tiny = std::ldexp(1.0, -60);
    EXPECT_EQ(exactSign({1.0, -1.0, tiny}), 1);
    EXPECT_EQ(exactSign({1.0, tiny, -1.0}), 1);
    EXPECT_EQ(exactSign({1.0, -tiny, -1.0}), -1);
    EXPECT_EQ(exactSign({1.0, -1.0}), 0);
    const double a2 = 1.0 - std::ldexp(1.0, -53);      // the largest double below 1
    EXPECT_TRUE(juryStable(std::vector<double>{1.0, -1.0 - a2 + std::ldexp(1.0, -52), a2}.data()));
    EXPECT_FALSE(juryStable(std::vector<double>{1.0, -2.0, a2}.data()));  // D(1) = -2^-53
    EXPECT_FALSE(juryStable(std::vector<double>{1.0, 0.0, 1.0}.data()));
}

// The library's exact test of a section against Jury's conditions on exact sums, at the edges of
// the stable triangle: a2 at and next to -1, 0 and 1, a1 at and next to +-(1 + a2) (which a
// double need not hold), t / 2 and 2 t, and random points within a few units in the last place
// of its edges.
TEST(FilterStability, SectionTestIsExactAtTheEdges)
{
    auto agrees = [](double a1, double a2) {
        const double a[3] = {1.0, a1, a2};
        const bool expected = std::isfinite(a1) && std::isfinite(a2) && juryStable(a);
        EXPECT_EQ(filterstablesection(a1, a2), expected) << std::hexfloat << a1 << ", " << a2;
    };
    // Among them a2 whose 1 + a2 rounds to a power of two from above or below (+-2^-53, -2^-54,
    // 1 - 2^-53, -0.5 - 2^-55), where the gap to the next double differs on the two sides.
    std::vector<double> a2s = {-1.0, 0.0, 1.0, 0.5, -0.5, 0.25, 1e-30, -1e-30, 0x1p-60, 0.75, -0.75, 1.5, -1.5,
                               0x1p-53, -0x1p-53, -0x1p-54, 1.0 - 0x1p-53, -0.5 - 0x1p-55, -0.5 + 0x1p-55,
                               NAN, INFINITY, -INFINITY};
    for (double x : std::vector<double>(a2s))
        for (double toward : {-2.0, 2.0}) {
            double y = x;
            for (int step = 0; step < 3 && std::isfinite(x); ++step)
                a2s.push_back(y = std::nextafter(y, toward));
        }
    for (double a2 : a2s) {
        const double t = 1.0 + a2;
        std::vector<double> a1s = {0.0, t, t / 2, 2 * t, 1.0, 2.0, NAN, INFINITY};
        for (double x : {t, t / 2, 2 * t, a2 + 1.0 - 0x1p-53})
            for (double toward : {-4.0, 4.0}) {
                double y = x;
                for (int step = 0; step < 3; ++step)
                    a1s.push_back(y = std::nextafter(y, toward));
            }
        for (double a1 : a1s) {
            agrees(a1, a2);
            agrees(-a1, a2);
        }
    }
    std::mt19937_64 random(5);
    for (int i = 0; i < 200000; ++i) {
        const double a2 = std::ldexp(static_cast<double>(random() >> 11), -53) * 2.0 - 1.0;  // in [-1, 1)
        const double edge = 1.0 + a2;  // rounded: the exact edge lies within half a unit of it
        double a1 = edge;
        const int steps = static_cast<int>(random() % 7) - 3;
        for (int k = 0; k < std::abs(steps); ++k)
            a1 = std::nextafter(a1, steps < 0 ? 0.0 : 4.0);
        agrees(random() % 2 ? a1 : -a1, a2);
        // Near 1, where a2's last place is below 1 + a2's.
        const double high = 1.0 - std::ldexp(static_cast<double>(random() % 64), -53);
        agrees(std::nextafter(1.0 + high, static_cast<double>(random() % 2) * 4.0), high);
    }
}

struct Row {
    int type, order;
    double f1, f2, fs;
};

std::string describe(const Row& r)
{
    char text[160];
    std::snprintf(text, sizeof text, "type %d order %d %.17g..%.17g at %.17g", r.type, r.order, r.f1,
                  r.f2, r.fs);
    return text;
}

const double kRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};

// Edges as fractions of the sampling rate: near 0, near fs / 2, in between.
const double kPlaces[] = {1e-12, 1e-9, 1e-7, 1e-6, 1e-5, 1e-3, 0.01, 0.1, 0.25, 0.4, 0.49};

std::vector<Row> sweep()
{
    std::vector<Row> rows;
    std::vector<std::pair<double, double>> edges;  // (f1, f2) in Hz, per rate below
    for (double fs : kRates) {
        edges.clear();
        const double nyquist = fs / 2;
        for (double p : kPlaces) {
            edges.push_back({p * fs, 0});
            edges.push_back({nyquist - p * fs, 0});
        }
        for (double hz : {1e-4, 1e-2, 1.0}) {
            edges.push_back({hz, 0});
            edges.push_back({nyquist - hz, 0});
        }
        edges.push_back({std::nextafter(nyquist, 0.0), 0});
        edges.push_back({nyquist * 0.9999999, 0});
        edges.push_back({std::ldexp(1.0, -1000), 0});
        for (const auto& edge : edges) {
            const double f1 = edge.first;
            for (int type : {FILTER_LOWPASS, FILTER_HIGHPASS})
                for (int order = 0; order <= 20; ++order)
                    rows.push_back({type, order, f1, 0, fs});
        }
        // Band edges in Hz: narrow (1 Hz, a relative 1e-6 .. 1e-15, adjacent doubles) and wide,
        // near 0, in the middle and near fs / 2.
        const double quarter = fs / 4;
        const std::vector<std::pair<double, double>> bands = {
            {1, 2}, {1e-3, 2e-3}, {1e-6 * fs, 2e-6 * fs}, {1, nyquist - 1}, {1e-6 * fs, nyquist * (1 - 1e-6)},
            {0.01 * fs, 0.49 * fs}, {quarter, quarter + 1}, {quarter, quarter * (1 + 1e-6)},
            {quarter, quarter * (1 + 1e-9)}, {quarter, quarter * (1 + 1e-12)},
            {quarter, quarter * (1 + 1e-15)}, {quarter, std::nextafter(quarter, fs)},
            {nyquist - 2, nyquist - 1}, {nyquist - 1e-3, nyquist - 1e-4}, {nyquist - 1e-6 * fs, nyquist - 1e-7 * fs},
            {0.001 * fs, 0.002 * fs}, {0.1 * fs, 0.11 * fs}, {0.45 * fs, 0.46 * fs}, {1, 6}, {2, 3}, {2, 4},
            {nyquist - 1, std::nextafter(nyquist, 0.0)}, {std::ldexp(1.0, -1000), 1}};
        for (auto [f1, f2] : bands)
            for (int type : {FILTER_BANDPASS, FILTER_BANDSTOP})
                for (int order = 0; order <= 20; ++order)
                    rows.push_back({type, order, f1, f2, fs});
    }
    // Seeded random designs: edges spread evenly on a log scale from 0 and from fs / 2.
    std::mt19937_64 random(20);
    auto uniform = [&random] { return static_cast<double>(random() >> 11) * 0x1p-53; };
    for (int i = 0; i < 20000; ++i) {
        const double fs = kRates[random() % 8];
        const int type = 1 + static_cast<int>(random() % 4);
        const int order = 2 * static_cast<int>(random() % 11);
        auto edge = [&] {
            const double offset = fs / 2 * std::pow(10.0, -12 * uniform());
            return random() % 2 ? offset : fs / 2 - offset;
        };
        double f1 = edge(), f2 = edge();
        if (f1 > f2)
            std::swap(f1, f2);
        rows.push_back({type, order, f1, f2, fs});
    }
    return rows;
}

TEST(FilterStability, EveryDesignHeldIsStableAsStored)
{
    const std::string kRefused =
        "filter: edges too close to 0, to half the sampling rate or to each other for a stable, "
        "accurate design\n";
    int designs = 0, refused = 0;
    std::string expectedOutput;
    ::testing::internal::CaptureStderr();
    for (const Row& r : sweep()) {
        const CascadePtr c(filterdesign(r.type, r.order, r.f1, r.f2, r.fs));
        const bool valid = r.order % 2 == 0 && r.f1 > 0 && r.f1 < r.fs / 2 &&
                           (r.type <= FILTER_HIGHPASS || (r.f1 < r.f2 && r.f2 < r.fs / 2));
        if (!valid) {
            EXPECT_EQ(c, nullptr) << describe(r);
            expectedOutput += r.order % 2 ? "filter: filter order must be even\n"
                                          : "filter: lower band edge must be below upper band edge\n";
            continue;
        }
        ++designs;
        // Edges at least 1e-6 fs from 0, from fs / 2 and from each other leave every design
        // well inside what double coefficients hold.
        const double margin = 1e-6 * r.fs;
        auto clear = [&](double f) { return f >= margin && f <= r.fs / 2 - margin; };
        const bool ordinary = clear(r.f1) && (r.type <= FILTER_HIGHPASS || (clear(r.f2) && r.f2 - r.f1 >= margin));
        if (c == nullptr) {
            ++refused;
            expectedOutput += kRefused;
            EXPECT_FALSE(ordinary) << describe(r);
            continue;
        }
        const int expected = r.type <= FILTER_HIGHPASS ? r.order / 2 : r.order;
        ASSERT_EQ(c->nsections, expected) << describe(r);
        for (int i = 0; i < c->nsections; ++i) {
            const filtersection& s = c->sections[i];
            ASSERT_EQ(s.ncoef, 3) << describe(r);
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(std::isfinite(s.num[k])) << describe(r) << " section " << i;
            ASSERT_TRUE(juryStable(s.den))
                << describe(r) << " section " << i << ": 1, " << s.den[1] << ", " << s.den[2];
        }
        // A design held gives what was asked for: 1/sqrt(2) at its edges, within 1 %.
        const double edge = std::sqrt(0.5), within = 0.01 * edge + 1e-9;
        if (r.order > 0) {
            EXPECT_NEAR(gainAt(*c, r.f1, r.fs), edge, within) << describe(r);
            if (r.type >= FILTER_BANDPASS) {
                EXPECT_NEAR(gainAt(*c, r.f2, r.fs), edge, within) << describe(r);
            }
        }
    }
    // Each refusal printed its one message, and the designs held printed nothing.
    EXPECT_TRUE(::testing::internal::GetCapturedStderr() == expectedOutput);
    std::printf("%d designs within the limits, %d refused as too close to 0, fs / 2 or each other\n",
                designs, refused);
}

// Band designs that rounding once made unstable (a pole of radius 1.0000465 for the first, its
// impulse response growing to 1e14), and high-pass edges within 1e-9 fs of fs / 2 that once gave
// NaN coefficients: the band designs are held, stable, with their impulse responses dying away;
// the high-pass edges leave too few bits to hold the design and are refused.
TEST(FilterStability, ReportedDesigns)
{
    const Row held[] = {{3, 8, 1, 2, 48000},   {3, 2, 1, 6, 96000},   {3, 2, 2, 3, 96000},
                        {3, 4, 1, 6, 96000},   {3, 8, 2, 4, 96000},   {3, 2, 23998, 23999, 48000},
                        {4, 2, 1, 2, 48000}};
    for (const Row& r : held) {
        SCOPED_TRACE(describe(r));
        const CascadePtr c(filterdesign(r.type, r.order, r.f1, r.f2, r.fs));
        ASSERT_NE(c, nullptr);
        for (int i = 0; i < c->nsections; ++i)
            EXPECT_TRUE(juryStable(c->sections[i].den)) << "section " << i;
        EXPECT_NEAR(gainAt(*c, r.f1, r.fs), std::sqrt(0.5), 1e-3);
        EXPECT_NEAR(gainAt(*c, r.f2, r.fs), std::sqrt(0.5), 1e-3);
        const double centre = r.fs / M_PI * std::atan(std::sqrt(std::tan(M_PI * r.f1 / r.fs) * std::tan(M_PI * r.f2 / r.fs)));
        EXPECT_NEAR(gainAt(*c, centre, r.fs), r.type == FILTER_BANDPASS ? 1.0 : 0.0, 1e-3);
        // The impulse response dies away: its last thousand of a million samples are small.
        double y = filtersample(c.get(), 1.0);
        double late = 0.0;
        for (int n = 1; n <= 1000000; ++n) {
            y = filtersample(c.get(), 0.0);
            if (n > 999000)
                late = std::max(late, std::fabs(y));
        }
        EXPECT_LT(late, 1e-6);
    }
    const Row refusedRows[] = {{2, 4, 47999.9999, 0, 96000}, {2, 4, 3999.99999, 0, 8000}, {2, 8, 22049.99999, 0, 44100}};
    for (const Row& r : refusedRows) {
        ::testing::internal::CaptureStderr();
        filtercascade* c = filterdesign(r.type, r.order, r.f1, r.f2, r.fs);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "filter: edges too close to 0, to half the sampling rate or to each other for a stable, accurate design\n")
            << describe(r);
        EXPECT_EQ(c, nullptr) << describe(r);
        filterfree(c);
    }
}

}  // namespace
