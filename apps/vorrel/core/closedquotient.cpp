#include "closedquotient.h"

#include "fxscale.h"
#include "rounding.h"
#include "perturbation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorrel {

double ClosedEnd(const Recording& r, double t0, double t1) {
    const auto& x = *r.m_lx;
    const std::int64_t nl = static_cast<std::int64_t>(x.size());
    const double dl = r.m_lxhdr.frameduration;
    // TX times are placed on the LX samples through the two items' start offsets.
    const double shift = r.m_txhdr.offset - r.m_lxhdr.offset;
    const double p0 = (t0 + shift) / dl + 0.5, p1 = (t1 + shift) / dl + 0.5;
    if (!(p0 >= 0) || !(p1 >= 0) || p0 >= static_cast<double>(nl) || p1 >= static_cast<double>(nl)) return t0;
    const std::int64_t i0 = static_cast<std::int64_t>(p0), i1 = static_cast<std::int64_t>(p1);
    const std::int64_t half = (i1 - i0) / 2;

    std::int64_t m1 = i0;
    for (std::int64_t j = i0; j > i0 - half && j > 0; --j)
        if (x[j] < x[m1]) m1 = j;
    std::int64_t m2 = i1;
    for (std::int64_t j = i1; j > i1 - half; --j)
        if (x[j] < x[m2]) m2 = j;
    std::int64_t p3 = i0;
    for (std::int64_t j = i0; j < m2; ++j)
        if (x[j] > x[p3]) p3 = j;
    std::int64_t p4 = i1;
    for (std::int64_t j = i1; j < i1 + half && j < nl; ++j)
        if (x[j] > x[p4]) p4 = j;

    auto line = [](double xa, double ya, double xb, double yb, double at) {
        return xb == xa ? ya : ya + (yb - ya) * (at - xa) / (xb - xa);
    };
    auto baseline = [&](double at) { return line(double(m1), x[m1], double(m2), x[m2], at); };
    const double w3 = (baseline(double(p3)) + x[p3]) / 2;
    const double w4 = (baseline(double(p4)) + x[p4]) / 2;
    std::int64_t closed = 0;
    for (std::int64_t j = i0; j < i1; ++j)
        if (x[j] > line(double(p3), w3, double(p4), w4, double(j))) ++closed;
    return t0 + static_cast<double>(closed) * dl;
}

void CalcCQ(Recording& r) {
    const auto& T = *r.m_tx;
    const std::size_t n = T.size();
    const double dt = r.txFrame();
    const int L = pauseLimit(dt);
    r.m_closed.assign(n, 0);
    std::int64_t b = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t p = T[k];
        auto closedEnd = [&](std::int64_t span) {
            return saturatingCast<std::int64_t>(ClosedEnd(r, b * dt, (b + span) * dt) / dt + 0.5);
        };
        std::int64_t e = b;
        if (p < L)
            e = closedEnd(p);
        else if (k >= 1 && T[k - 1] < L)
            e = closedEnd(T[k - 1]);  // a pause takes the window of the period before it
        r.m_closed[k] = static_cast<std::int32_t>(std::clamp<std::int64_t>(e, b, b + std::max<std::int64_t>(p, 0)) - b);
        b += p;
    }
    CalcQx(r);
}

void CalcQx(Recording& r) {
    const auto& T = *r.m_tx;
    const std::size_t n = std::min(T.size(), r.m_closed.size());
    const double dt = r.txFrame();
    const int nb = r.m_nbins;
    r.m_qx.fill(0);
    for (std::size_t k = 0; k < n; ++k) {
        if (!validBin(FxBin(1 / (T[k] * dt), nb), nb)) continue;
        // Bin q is centred on the quotient q x 100 / nb (as the mean below takes it and the panel
        // draws it).
        auto q = static_cast<int>(std::trunc(static_cast<double>(r.m_closed[k]) * nb / T[k] + 0.5));
        if (q >= 1 && q <= nb - 2) r.m_qx[q] += T[k] * dt;
    }
    double W = 0, S1 = 0, S2 = 0;
    r.m_qxmax = 0;
    for (int i = 0; i < nb; ++i) {
        double v = i * 100.0 / nb, w = r.m_qx[i];
        W += w;
        S1 += v * w;
        S2 += v * v * w;
        if (w > r.m_qxmax) r.m_qxmax = w;
    }
    // No counted quotient leaves the mean and spread at 0.
    r.m_cqmean = W > 0 ? S1 / W : 0;
    r.m_cqstd = W > 0 ? std::sqrt(std::max(0.0, (S2 - S1 * S1 / W) / W)) : 0;
    for (int i = 0; i < nb; ++i)
        if (r.m_qx[i] < dt) r.m_qx[i] = dt;
}

}  // namespace vorrel
