#include "filter/design.h"

#include "allocate.h"

#include <cmath>
#include <complex>
#include <cstdio>

namespace {

constexpr int kMaxOrder = 20;
constexpr int kMaxSections = kMaxOrder / 2;
constexpr int kMaxCoefficients = 5;

// Design work tables: numerator and denominator of every section, filled by the prototype
// design and rewritten in place by the spectral transformation.
struct WorkTables {
    double num[kMaxSections][kMaxCoefficients];
    double den[kMaxSections][kMaxCoefficients];
    double pole[kMaxSections][2];  // the prototype section's pole in the upper half plane (re, im)
};

WorkTables& workTables()
{
    thread_local WorkTables tables{};
    return tables;
}

// Low-pass prototype of order/2 second-order sections with its edge at m (a fraction of the
// sampling rate), each with gain 1 at 0 Hz. m above 0.5 (the high-pass case) gives a negative
// prewarped edge and poles outside the unit circle, which the transformation brings back.
void designPrototype(double m, int sections, int order, WorkTables& t)
{
    const double o = std::tan(M_PI * m);
    for (int i = 0; i < sections; ++i) {
        const double u = (2 * i + 1) * M_PI / (2.0 * order);
        const double x = -o * std::cos(u);
        const double y = o * std::sin(u);
        // Bilinear transform z = (1 + s) / (1 - s).
        const double r = y * y + (1.0 - x) * (1.0 - x);
        const double zr = (1.0 - x * x - y * y) / r;
        const double zi = 2.0 * y / r;
        t.pole[i][0] = zr;
        t.pole[i][1] = zi;
        double* a = t.den[i];
        double* b = t.num[i];
        a[0] = 1.0;
        a[1] = -2.0 * zr;
        a[2] = zr * zr + zi * zi;
        const double g = (1.0 + a[1] + a[2]) / 4.0;
        b[0] = g;
        b[1] = 2.0 * g;
        b[2] = g;
        for (int k = 3; k < kMaxCoefficients; ++k)
            a[k] = b[k] = 0.0;
    }
}

// Polynomials in z^-1 of up to kMaxCoefficients terms.
struct Poly {
    double c[kMaxCoefficients] = {};
};

}  // namespace

namespace {

using Complex = std::complex<double>;

// The map z^-1 -> n(z^-1) / d(z^-1) of one filter type, with d0 = 1.
struct Substitution {
    Poly n, d;
    int ncoef;
};

Substitution substitution(double m, double e1, double e2, int type)
{
    Substitution s{};
    s.d.c[0] = 1.0;
    switch (type) {
    case FILTER_HIGHPASS: {
        const double p = std::cos(M_PI * (m + e1)) / std::cos(M_PI * (m - e1));
        s.n.c[0] = p;
        s.n.c[1] = -1.0;
        s.d.c[1] = -p;
        s.ncoef = 3;
        break;
    }
    case FILTER_BANDPASS: {
        const double k = std::tan(M_PI * m) / std::tan(M_PI * (e2 - e1));
        const double al = std::cos(M_PI * (e1 + e2)) / std::cos(M_PI * (e2 - e1));
        s.n.c[0] = -(k - 1.0) / (k + 1.0);
        s.n.c[1] = 2.0 * al * k / (k + 1.0);
        s.n.c[2] = -1.0;
        s.d.c[1] = -2.0 * al * k / (k + 1.0);
        s.d.c[2] = (k - 1.0) / (k + 1.0);
        s.ncoef = 5;
        break;
    }
    case FILTER_BANDSTOP: {
        const double k = std::tan(M_PI * m) * std::tan(M_PI * (e2 - e1));
        const double al = std::cos(M_PI * (e1 + e2)) / std::cos(M_PI * (e2 - e1));
        s.n.c[0] = (1.0 - k) / (1.0 + k);
        s.n.c[1] = -2.0 * al / (1.0 + k);
        s.n.c[2] = 1.0;
        s.d.c[1] = -2.0 * al / (1.0 + k);
        s.d.c[2] = (1.0 - k) / (1.0 + k);
        s.ncoef = 5;
        break;
    }
    default:
        s.ncoef = 3;
        break;
    }
    return s;
}

// The roots r of c0 + c1 w + c2 w^2 = c0 (1 - r1 w)(1 - r2 w), that is of c0 r^2 + c1 r + c2,
// by the formula that keeps both accurate; one root when c2 is 0.
int reciprocalRoots(Complex c0, Complex c1, Complex c2, Complex r[2])
{
    if (c2 == 0.0) {
        r[0] = -c1 / c0;
        return 1;
    }
    const Complex disc = std::sqrt(c1 * c1 - 4.0 * c0 * c2);
    // q takes the sign that avoids cancellation; the roots are q / c0 and c2 / q.
    const Complex q = -0.5 * (std::real(std::conj(c1) * disc) >= 0 ? c1 + disc : c1 - disc);
    r[0] = q / c0;
    r[1] = c2 / q;
    return 2;
}

// The images under the substitution of a prototype root x: where d(w) - x n(w) = 0, as the
// roots r of the factors (1 - r z^-1).
int images(const Substitution& s, Complex x, Complex r[2])
{
    return reciprocalRoots(s.d.c[0] - x * s.n.c[0], s.d.c[1] - x * s.n.c[1], s.d.c[2] - x * s.n.c[2],
                           r);
}

// Real polynomial in z^-1 with leading coefficient `scale`: the product of (1 - r z^-1) over the
// roots and, for complex ones, their conjugates. The roots come as the images of one prototype
// root (with its conjugate when `conjugates`) times `multiplicity`.
Poly expand(const Complex* r, int nroots, bool conjugates, int multiplicity, double scale)
{
    std::complex<double> c[kMaxCoefficients] = {1.0};
    int degree = 0;
    auto multiplyBy = [&](Complex root) {
        for (int k = ++degree; k > 0; --k)
            c[k] -= root * c[k - 1];
    };
    for (int times = 0; times < multiplicity; ++times)
        for (int i = 0; i < nroots; ++i) {
            multiplyBy(r[i]);
            if (conjugates)
                multiplyBy(std::conj(r[i]));
        }
    Poly p;
    for (int k = 0; k <= degree; ++k)
        p.c[k] = scale * c[k].real();
    return p;
}

}  // namespace

// Each prototype section is a pole pair z, conj z over a double zero at -1, with gain 1 at 0 Hz.
// The transformed section is formed from the images of those poles and zeros, not by expanding
// the substituted polynomials: narrow bands pack four poles close together, and the rounding of
// the expanded coefficients alone can push one of them outside the unit circle.
int filtertransform(double m, double e1, double e2, int sections, int type)
{
    const Substitution s = substitution(m, e1, e2, type);
    if (type != FILTER_HIGHPASS && type != FILTER_BANDPASS && type != FILTER_BANDSTOP)
        return s.ncoef;
    WorkTables& t = workTables();
    Complex zeros[2];
    const int nzeros = images(s, -1.0, zeros);
    for (int i = 0; i < sections; ++i) {
        const Complex pole(t.pole[i][0], t.pole[i][1]);
        Complex poles[2];
        const int npoles = images(s, pole, poles);
        // Leading coefficients of the substituted numerator g (d + n)^2 and denominator
        // (d - z n)(d - conj z n), all at w = 0.
        const double g = t.num[i][0];
        const double b0 = g * (s.d.c[0] + s.n.c[0]) * (s.d.c[0] + s.n.c[0]);
        const double a0 = std::norm(s.d.c[0] - pole * s.n.c[0]);
        const Poly num = expand(zeros, nzeros, false, 2, b0 / a0);
        const Poly den = expand(poles, npoles, true, 1, 1.0);
        for (int k = 0; k < kMaxCoefficients; ++k) {
            t.num[i][k] = k < s.ncoef ? num.c[k] : 0.0;
            t.den[i][k] = k < s.ncoef ? den.c[k] : 0.0;
        }
    }
    return s.ncoef;
}

filtercascade* filterdesign(int type, int order, double f1, double f2, double fs)
{
    if (type < FILTER_LOWPASS || type > FILTER_BANDSTOP) {
        std::fprintf(stderr, "filter: unknown filter type: %d\n", type);
        return nullptr;
    }
    if (order > kMaxOrder) {
        std::fputs("filter: order of filter too large\n", stderr);
        return nullptr;
    }
    if (order < 0) {
        std::fputs("filter: filter order must not be negative\n", stderr);
        return nullptr;
    }
    if (order % 2 != 0) {
        std::fputs("filter: filter order must be even\n", stderr);
        return nullptr;
    }
    const bool band = type == FILTER_BANDPASS || type == FILTER_BANDSTOP;
    // An empty or inverted band has no design (the transformation would divide by zero or
    // silently give another filter), so it is refused like the other bad parameters.
    if (band && !(f1 < f2)) {
        std::fputs("filter: lower band edge must be below upper band edge\n", stderr);
        return nullptr;
    }
    // Outside these limits the prototype edge is 0 or 1/2 (tan gives 0 or infinity) or lies
    // beyond, and the design is NaN or unstable.
    if (!(fs > 0) || !std::isfinite(fs)) {
        std::fputs("filter: sampling rate must be positive\n", stderr);
        return nullptr;
    }
    auto inside = [fs](double f) { return f > 0 && f < fs / 2; };
    if (!inside(f1) || (band && !inside(f2))) {
        std::fputs("filter: edge frequencies must lie between 0 and half the sampling rate\n", stderr);
        return nullptr;
    }

    double m;
    switch (type) {
    case FILTER_LOWPASS: m = f1 / fs; break;
    case FILTER_HIGHPASS: m = (fs - f1) / fs; break;
    default: m = (f2 - f1) / fs; break;
    }
    const int sections = order / 2;
    WorkTables& t = workTables();
    designPrototype(m, sections, order, t);
    const int ncoef = type == FILTER_LOWPASS ? 3 : filtertransform(m, f1 / fs, f2 / fs, sections, type);

    filtercascade* cascade = filter::detail::allocateCascade(sections, ncoef);
    if (cascade == nullptr)
        return nullptr;
    for (int i = 0; i < sections; ++i) {
        for (int k = 0; k < ncoef; ++k) {
            cascade->sections[i].num[k] = t.num[i][k];
            cascade->sections[i].den[k] = t.den[i][k];
        }
    }
    return cascade;
}
