// The section coefficients of ordinary designs, and the stability of narrow and extreme ones.
#include "filter/design.h"
#include "filter/response.h"

#include "butterworth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace {

using filter::testing::Design;

// The tests hold each cascade through this deleter, so filterfree runs however a test body ends,
// including the early return a failed ASSERT makes. unique_ptr does not call the deleter for a
// null pointer.
struct CascadeDeleter {
    void operator()(filtercascade* c) const { filterfree(c); }
};
using CascadePtr = std::unique_ptr<filtercascade, CascadeDeleter>;

// Passes the row's five values on in order and takes ownership of the result. A null result
// becomes an empty pointer, so a caller must check it before dereferencing.
CascadePtr design(const Design& d)
{
    return CascadePtr(filterdesign(d.type, d.order, d.f1, d.f2, d.fs));
}

// Builds the text that SCOPED_TRACE attaches to every failure in a row, since one test body runs
// through a whole table. Edges and rate appear in the form "1000..2000 at 10000"; a design with a
// single edge shows 0 as its second.
std::string describe(const Design& d)
{
    return ::testing::PrintToString(d.type) + " order " + ::testing::PrintToString(d.order) + " " +
           ::testing::PrintToString(d.f1) + ".." + ::testing::PrintToString(d.f2) + " at " +
           ::testing::PrintToString(d.fs);
}

// Coefficients in ascending powers of z^-1, with den[0] equal to 1. Both vectors have the same
// length: three entries in a low-pass or high-pass row, five in a band row.
struct Section {
    std::vector<double> num, den;
};

// Sections are matched by index, so their order here is part of what is pinned. All sections of a
// row must have the same length, because the comparison takes its grouping from the first one
// alone.
struct Pinned {
    Design design;
    std::vector<Section> sections;
};

// Coefficients of well-conditioned designs as the cascade-forming transformation gave them
// (printed with %.17g from the designs of the time, when a band design was held in fourth-order
// sections); a new way of forming the sections must keep them.
const Pinned kPinned[] = {
    {{FILTER_LOWPASS, 4, 1000, 0, 10000},
     {{{0.061885195299764481, 0.12377039059952896, 0.061885195299764481}, {1, -1.0485995763626117, 0.29614035756166962}},
      {{0.07795634051646258, 0.15591268103292516, 0.07795634051646258}, {1, -1.3209134308194264, 0.63273879288527668}}}},
    {{FILTER_LOWPASS, 8, 2000, 0, 44100},
     {{{0.015804839648972835, 0.03160967929794567, 0.015804839648972835}, {1, -1.5045355081672271, 0.56775486676311848}},
      {{0.016342553820915762, 0.032685107641831523, 0.016342553820915762}, {1, -1.5557229977527656, 0.62109321303642862}},
      {{0.017438841035845837, 0.034877682071691674, 0.017438841035845837}, {1, -1.66008362896735, 0.7298389931107333}},
      {{0.019114128211479786, 0.038228256422959572, 0.019114128211479786}, {1, -1.8195619342269833, 0.89601844707290246}}}},
    {{FILTER_HIGHPASS, 4, 1000, 0, 10000},
     {{{0.58618498348107018, -1.1723699669621404, 0.58618498348107018}, {1, -1.0485995763626115, 0.2961403575616694}},
      {{0.7384130559261759, -1.4768261118523518, 0.7384130559261759}, {1, -1.3209134308194268, 0.63273879288527646}}}},
    {{FILTER_HIGHPASS, 10, 300, 0, 8000},
     {{{0.80140418439154948, -1.6028083687830994, 0.80140418439154948}, {1, -1.5803553175786687, 0.62526141998751916}},
      {{0.8163773712142488, -1.6327547424284978, 0.8163773712142488}, {1, -1.6098821853904703, 0.6556272994665141}},
      {{0.84645925410883682, -1.6929185082176736, 0.84645925410883682}, {1, -1.6692031429311809, 0.71663387350415653}},
      {{0.89168266784804262, -1.7833653356960852, 0.89168266784804262}, {1, -1.7583829398099313, 0.80834773158223883}},
      {{0.95143943792784313, -1.9028788758556865, 0.95143943792784313}, {1, -1.876222266327352, 0.92953548538401776}}}},
    {{FILTER_BANDPASS, 4, 40, 4000, 44100},
     {{{0.051868028048648332, 0, -0.10373605609729668, 0, 0.051868028048648332}, {1, -3.1259584707377233, 3.5927834206869238, -1.8054714449464235, 0.33865336656011108}},
      {{0.064328763209004408, 0, -0.12865752641800882, 0, 0.064328763209004408}, {1, -3.3972593016113093, 4.455910946023109, -2.7188935436502284, 0.66025042162029901}}}},
    {{FILTER_BANDPASS, 4, 1000, 2000, 10000},
     {{{0.061885195299764481, 0, -0.12377039059952895, 0, 0.061885195299764481}, {1, -1.8841381562806245, 1.9442105363425044, -1.0141197916081524, 0.29614035756166962}},
      {{0.07795634051646258, 0, -0.15591268103292516, 0, 0.07795634051646258}, {1, -2.052437373942428, 2.4491081893279145, -1.5984775564500004, 0.63273879288527668}}}},
    {{FILTER_BANDPASS, 12, 2500, 4000, 22050},
     {{{0.031880176354971534, 2.5857627077236393e-18, -0.063760352709943069, 0, 0.031880176354971534}, {1, -2.0231465442717123, 2.313765579643571, -1.3066662743628248, 0.41744970810474491}},
      {{0.032525811098043991, 2.4976034481852152e-18, -0.065051622196087983, 0, 0.032525811098043991}, {1, -2.0392112509657179, 2.3606237722994012, -1.3580366665120931, 0.44615578450534271}},
      {{0.033850154482210335, 2.3167687992208334e-18, -0.067700308964420683, 0, 0.033850154482210335}, {1, -2.0721636102633822, 2.4567405598539636, -1.4634089992666193, 0.5050384620167645}},
      {{0.035918411923553203, 2.0343551798794692e-18, -0.071836823847106393, 0, 0.035918411923553203}, {1, -2.1236260656522457, 2.6068483517412107, -1.627971388399851, 0.59699689015951618}},
      {{0.038823680410125225, 1.6376505085700362e-18, -0.077647360820250436, 0, 0.038823680410125225}, {1, -2.1959150597079429, 2.8177038422819729, -1.8591311626460247, 0.72617032767142187}},
      {{0.042673501746219075, 1.1119703124731954e-18, -0.08534700349243815, 0, 0.042673501746219075}, {1, -2.2917064514387473, 3.0971120863283486, -2.165444962920501, 0.89734027567739227}}}},
    {{FILTER_BANDSTOP, 4, 1000, 2000, 10000},
     {{{0.5861849834810704, -1.4491289739443887, 2.0679809269420337, -1.4491289739443887, 0.5861849834810704}, {1, -1.8841381562806232, 1.9442105363425044, -1.0141197916081517, 0.29614035756166979}},
      {{0.7384130559261759, -1.8254574651962145, 2.6050208703608404, -1.8254574651962145, 0.7384130559261759}, {1, -2.0524373739424275, 2.449108189327915, -1.5984775564500007, 0.6327387928852769}}}},
    {{FILTER_BANDSTOP, 8, 3000, 6000, 20000},
     {{{0.44265683768388803, -0.31086993740054797, 0.93989326713748067, -0.31086993740054797, 0.44265683768388792}, {1, -0.46622254448539313, 0.71005150937657102, -0.15551733031570275, 0.11515543312868518}},
      {{0.47462510843461475, -0.33332067910620111, 1.0077714966885021, -0.33332067910620117, 0.47462510843461475}, {1, -0.47453362739698812, 0.7613307780251275, -0.19210773081541416, 0.19569093553260411}},
      {{0.5477139564176281, -0.38464966278584151, 1.1629610482189956, -0.38464966278584151, 0.54771395641762799}, {1, -0.49353520180920352, 0.87857023398942025, -0.27576412376247944, 0.37981872706483111}},
      {{0.68567205534460918, -0.48153515494660171, 1.4558874808185833, -0.48153515494660171, 0.68567205534460918}, {1, -0.52940142702509496, 1.0998643562859767, -0.4336688828681084, 0.72736723522182467}}}},
    {{FILTER_BANDSTOP, 2, 500, 800, 8000},
     {{{0.84645925410883571, -2.9747488773306108, 4.3064911167705251, -2.9747488773306108, 0.84645925410883571}, {1, -3.2237103786005501, 4.2827757514840457, -2.7257873760607017, 0.71663387350415753}}}},
};

// The roots of a0 z^n + a1 z^(n-1) + ... + an (a section's denominator, times z^n), found by
// Durand-Kerner iteration in extended precision, so that poles packed closely are still told
// apart from the unit circle.
std::vector<std::complex<long double>> roots(const double* a, int ncoef)
{
    using C = std::complex<long double>;
    // The degree is one less than the coefficient count, so a section with three coefficients has
    // two roots.
    const int n = ncoef - 1;
    std::vector<C> z(n);
    // The starting points are powers of 0.4 + 0.9i: 1, then 0.4 + 0.9i, and so on. They must
    // differ, since the iteration divides by their differences, and they must not all be real,
    // since real points with real coefficients stay real and could never reach a conjugate pair.
    for (int i = 0; i < n; ++i)
        z[i] = std::pow(C(0.4L, 0.9L), i);
    // Horner's rule, with the widening to long double done before each addition. For three
    // coefficients it computes (a0 x + a1) x + a2.
    auto value = [&](C x) {
        C v = a[0];
        for (int k = 1; k <= n; ++k)
            v = v * x + static_cast<long double>(a[k]);
        return v;
    };
    // The count is fixed and there is no convergence test. Roots lying close together converge
    // slowly, so a small count would blur the very radii the tests measure; a root already found
    // just gets negligible corrections.
    for (int iteration = 0; iteration < 5000; ++iteration) {
        for (int i = 0; i < n; ++i) {
            // Starting from a[0] rather than 1 makes the step right for a polynomial whose leading
            // coefficient is not 1. With two roots, the divisor for the first is a0 (z0 - z1).
            C d = a[0];
            for (int j = 0; j < n; ++j)
                if (j != i)
                    d *= z[i] - z[j];
            // The estimate is replaced in place, so the roots handled later in the same sweep
            // already use the new value.
            z[i] -= value(z[i]) / d;
        }
    }
    return z;
}

// The product of a polynomial and a second-order section's coefficients.
std::vector<double> multiply(const std::vector<double>& p, const double* q)
{
    // Multiplying by a second-order polynomial raises the degree by two, so the length goes from 1
    // to 3 and then to 5 as sections are multiplied in. The entries start at zero because the loop
    // below accumulates into them.
    std::vector<double> r(p.size() + 2, 0.0);
    // Each product p[i] q[k] belongs to the power i + k. For p = {1, 2} and q = {1, 3, 5} the
    // result is {1, 5, 11, 10}. Exactly three entries of q are read, so the caller must know that
    // the section has that many.
    for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k)
            r[i + k] += p[i] * q[k];
    return r;
}

// The poles of a cascade are those of its sections taken together, so the largest radius over the
// sections decides its stability. A cascade without sections gives 0.
double largestPoleRadius(const filtercascade& c)
{
    long double largest = 0;
    for (int i = 0; i < c.nsections; ++i)
        for (const auto& z : roots(c.sections[i].den, c.sections[i].ncoef))
            largest = std::max(largest, std::abs(z));
    // The maximum is taken in extended precision and rounded to double only here. A radius that
    // rounds up to 1 would therefore fail the strict comparison in the test.
    return static_cast<double>(largest);
}

// Each row is checked at two points that fail differently: the pole radius shows whether the
// narrow design is stable and its poles well placed, the gain whether the passband level survived
// rounding. The expected gains are all within a tiny fraction of a decibel of 0.
struct Extreme {
    Design design;
    // The tangents matter for wide bands. For 4..3996 Hz at 8000 they are reciprocals, their
    // product is 1 and the centre is fs/4 = 2000 Hz, while the plain geometric mean of the edges
    // would be about 126 Hz.
    double f;       // where the gain is checked: 0 Hz (low-pass, band-stop), fs/2 (high-pass),
                    // the band's centre sqrt(tan(pi f1/fs) tan(pi f2/fs)) prewarped (band-pass)
    double gainDb;  // there
    double radius;  // the largest pole radius
};

// Narrow bands, bands at the ends of the frequency range and edges near 0 and fs/2. Reference
// gains and pole radii from scipy.signal.butter(order, edges, btype, fs=fs): the gain by
// sosfreqz of output='sos' at f, the radius from the poles of output='zpk' (scipy 1.10).
const Extreme kExtremes[] = {
    {{FILTER_BANDSTOP, 4, 50, 60, 44100}, 0, -9.57384e-12, 0.999750339417},
    {{FILTER_BANDSTOP, 2, 20, 21, 44100}, 0, 1.63567e-10, 0.999950497414},
    {{FILTER_BANDSTOP, 4, 20, 21, 44100}, 0, 1.12761e-10, 0.999973353135},
    {{FILTER_BANDSTOP, 8, 20, 21, 44100}, 0, 6.42938e-10, 0.999986434726},
    {{FILTER_BANDSTOP, 2, 20, 30, 44100}, 0, 5.31267e-11, 0.999569055522},
    {{FILTER_BANDSTOP, 4, 20, 30, 44100}, 0, 9.93257e-11, 0.999778074062},
    {{FILTER_BANDSTOP, 8, 20, 30, 44100}, 0, 2.7915e-10, 0.999888330225},
    {{FILTER_BANDSTOP, 2, 50, 51, 44100}, 0, -6.50034e-11, 0.999949981103},
    {{FILTER_BANDSTOP, 4, 50, 51, 44100}, 0, -9.7076e-11, 0.999972988160},
    {{FILTER_BANDSTOP, 8, 50, 51, 44100}, 0, -1.78818e-10, 0.999986237221},
    {{FILTER_BANDSTOP, 2, 100, 105, 44100}, 0, -1.99905e-12, 0.999752511278},
    {{FILTER_BANDSTOP, 4, 100, 105, 44100}, 0, -2.18999e-12, 0.999866772571},
    {{FILTER_BANDSTOP, 8, 100, 105, 44100}, 0, -1.01852e-11, 0.999932175364},
    {{FILTER_BANDSTOP, 2, 200, 205, 44100}, 0, -3.34622e-13, 0.999750365311},
    {{FILTER_BANDSTOP, 4, 200, 205, 44100}, 0, -2.79655e-14, 0.999865255532},
    {{FILTER_BANDSTOP, 8, 200, 205, 44100}, 0, 2.02509e-12, 0.999931354387},
    {{FILTER_BANDSTOP, 8, 1000, 1001, 44100}, 0, -3.05692e-13, 0.999986109032},
    {{FILTER_BANDSTOP, 4, 10000, 10001, 44100}, 0, 3.85731e-15, 0.999972739060},
    {{FILTER_BANDSTOP, 8, 10000, 10001, 44100}, 0, 3.85731e-15, 0.999986102409},
    {{FILTER_BANDSTOP, 8, 1, 2, 44100}, 0, 7.90726e-08, 0.999990664098},
    {{FILTER_BANDSTOP, 8, 22048, 22049, 44100}, 0, 5.78596e-15, 0.999990664098},
    {{FILTER_BANDSTOP, 8, 40, 41, 8000}, 0, -6.66254e-12, 0.999924318424},
    {{FILTER_BANDSTOP, 20, 20, 21, 44100}, 0, 7.85894e-10, 0.999994546655},
    {{FILTER_BANDPASS, 8, 20, 21, 44100}, 20.493901549253092, -1.04584e-09, 0.999986434726},
    {{FILTER_BANDPASS, 8, 1, 2, 44100}, 1.4142135635692468, -7.18510e-08, 0.999990664098},
    {{FILTER_BANDPASS, 8, 22048, 22049, 44100}, 22048.585786436426, -7.20576e-08, 0.999990664098},
    {{FILTER_BANDPASS, 4, 40, 3996, 8000}, 3220.1008888329347, -2.89298e-15, 0.998798530238},
    {{FILTER_BANDPASS, 4, 4, 3996, 8000}, 1999.999999999925, -9.64327e-16, 0.998798492523},
    {{FILTER_BANDPASS, 4, 48, 4000, 96000}, 439.40611261092312, 4.46098e-12, 0.998818980362},
    {{FILTER_LOWPASS, 8, 1, 0, 44100}, 0, 2.91636e-08, 0.999972204726},
    {{FILTER_LOWPASS, 8, 22049, 0, 44100}, 0, 1.92865e-15, 0.999972204726},
    {{FILTER_LOWPASS, 20, 1, 0, 44100}, 0, 4.01495e-08, 0.999988821536},
    {{FILTER_LOWPASS, 4, 0.1, 0, 0.5}, 0, 0, 0.682880348790},  // a rate below 1 Hz is a rate
    {{FILTER_HIGHPASS, 8, 1, 0, 44100}, 22050, -9.64327e-16, 0.999972204726},
    {{FILTER_HIGHPASS, 8, 22049, 0, 44100}, 22050, 2.93251e-08, 0.999972204726},
};

TEST(FilterSections, NarrowAndExtremeDesignsAreStable)
{
    for (const Extreme& x : kExtremes) {
        const Design& d = x.design;
        SCOPED_TRACE(describe(d));
        const CascadePtr c = design(d);
        // This has to be an ASSERT, since the next line dereferences the pointer. It ends the
        // whole test, so the rows after a null design are not run.
        ASSERT_NE(c, nullptr);
        const double radius = largestPoleRadius(*c);
        EXPECT_LT(radius, 1.0);
        // The tolerance is smaller than the distance to the unit circle in every row. The tightest
        // is the band-stop of order 20, whose radius 0.999994546655 leaves about 5.5e-6.
        EXPECT_NEAR(radius, x.radius, 1e-6);
        // A tolerance of 0.01 dB allows the gain to be off by about 0.12 %. A gain of 0 gives
        // minus infinity and so fails.
        EXPECT_NEAR(20 * std::log10(filterresponse(c.get(), x.f, d.fs)), x.gainDb, 0.01);
    }
}

// Low-pass and high-pass sections are compared as they are; a band design's sections are
// compared in pairs, each pair multiplied out into the fourth-order section it replaces.
TEST(FilterSections, OrdinaryDesignsKeepTheirCoefficients)
{
    for (const Pinned& p : kPinned) {
        const Design& d = p.design;
        SCOPED_TRACE(describe(d));
        const CascadePtr c = design(d);
        ASSERT_NE(c, nullptr);
        // Five pinned coefficients mean a fourth-order section, now represented by two
        // second-order ones; three mean that the section is compared directly.
        const int perPinned = p.sections[0].num.size() == 5 ? 2 : 1;
        // The band-pass of order 4 has two pinned sections and so needs four in the cascade. The
        // check must stop the test on a mismatch, because the indexing below relies on the count.
        ASSERT_EQ(c->nsections, perPinned * static_cast<int>(p.sections.size()));
        for (std::size_t i = 0; i < p.sections.size(); ++i) {
            // Both products start as the polynomial 1, so the first multiplication yields the
            // section itself and the ungrouped case needs no separate code.
            std::vector<double> num{1.0}, den{1.0};
            for (int j = 0; j < perPinned; ++j) {
                // Pinned section i corresponds to cascade sections 2i and 2i + 1 in a band design,
                // so partners must stay adjacent and pairs in pinned order. Which partner comes
                // first, or how the gain is split between their numerators, affects the product
                // only by rounding.
                const filtersection& s = c->sections[perPinned * i + j];
                ASSERT_EQ(s.ncoef, 3);
                num = multiply(num, s.num);
                den = multiply(den, s.den);
            }
            // The numerator and denominator products grow in step, so this one length check covers
            // the indexing of both below.
            ASSERT_EQ(num.size(), p.sections[i].num.size());
            for (std::size_t k = 0; k < num.size(); ++k) {
                // The tolerance is absolute, which leaves room for the rounding of the
                // multiplication. It also lets a pinned residue such as 2.6e-18 match an exact
                // zero, where a relative tolerance would not.
                EXPECT_NEAR(num[k], p.sections[i].num[k], 1e-13) << "section " << i << " b" << k;
                EXPECT_NEAR(den[k], p.sections[i].den[k], 1e-13) << "section " << i << " a" << k;
            }
        }
    }
}

}  // namespace
