#include "filter/design.h"

#include "allocate.h"

#include <cmath>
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

Poly multiply(const Poly& p, const Poly& q)
{
    Poly r;
    for (int i = 0; i < kMaxCoefficients; ++i)
        for (int j = 0; i + j < kMaxCoefficients; ++j)
            r.c[i + j] += p.c[i] * q.c[j];
    return r;
}

// c0 p^2 + c1 p q + c2 q^2, the section polynomial c after z^-1 -> q / p.
Poly substitute(const double c[3], const Poly& p, const Poly& q)
{
    const Poly pp = multiply(p, p), pq = multiply(p, q), qq = multiply(q, q);
    Poly r;
    for (int k = 0; k < kMaxCoefficients; ++k)
        r.c[k] = c[0] * pp.c[k] + c[1] * pq.c[k] + c[2] * qq.c[k];
    return r;
}

}  // namespace

int filtertransform(double m, double e1, double e2, int sections, int type)
{
    Poly n, d;  // z^-1 -> n(z^-1) / d(z^-1)
    int ncoef;
    switch (type) {
    case FILTER_HIGHPASS: {
        const double p = std::cos(M_PI * (m + e1)) / std::cos(M_PI * (m - e1));
        n.c[0] = p;
        n.c[1] = -1.0;
        d.c[0] = 1.0;
        d.c[1] = -p;
        ncoef = 3;
        break;
    }
    case FILTER_BANDPASS: {
        const double k = std::tan(M_PI * m) / std::tan(M_PI * (e2 - e1));
        const double al = std::cos(M_PI * (e1 + e2)) / std::cos(M_PI * (e2 - e1));
        n.c[0] = -(k - 1.0) / (k + 1.0);
        n.c[1] = 2.0 * al * k / (k + 1.0);
        n.c[2] = -1.0;
        d.c[0] = 1.0;
        d.c[1] = -2.0 * al * k / (k + 1.0);
        d.c[2] = (k - 1.0) / (k + 1.0);
        ncoef = 5;
        break;
    }
    case FILTER_BANDSTOP: {
        const double k = std::tan(M_PI * m) * std::tan(M_PI * (e2 - e1));
        const double al = std::cos(M_PI * (e1 + e2)) / std::cos(M_PI * (e2 - e1));
        n.c[0] = (1.0 - k) / (1.0 + k);
        n.c[1] = -2.0 * al / (1.0 + k);
        n.c[2] = 1.0;
        d.c[0] = 1.0;
        d.c[1] = -2.0 * al / (1.0 + k);
        d.c[2] = (1.0 - k) / (1.0 + k);
        ncoef = 5;
        break;
    }
    default:
        return 3;
    }
    WorkTables& t = workTables();
    for (int i = 0; i < sections; ++i) {
        const Poly num = substitute(t.num[i], d, n);
        const Poly den = substitute(t.den[i], d, n);
        const double a0 = den.c[0];
        for (int k = 0; k < kMaxCoefficients; ++k) {
            t.num[i][k] = k < ncoef ? num.c[k] / a0 : 0.0;
            t.den[i][k] = k < ncoef ? den.c[k] / a0 : 0.0;
        }
    }
    return ncoef;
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
