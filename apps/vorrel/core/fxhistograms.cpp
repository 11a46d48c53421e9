#include "fxhistograms.h"

#include "fxscale.h"

#include <cmath>

namespace vorrel {
namespace {

// Raises empty bins to one TX frame so a logarithmic time axis can show them.
void raiseEmptyBins(Histogram& h, int nbins, double dt) {
    for (int i = 0; i < nbins; ++i)
        if (h[i] < dt) h[i] = dt;
}

void cumulate(const Histogram& h, Histogram& cum, int nbins, double total) {
    double sum = 0;
    for (int i = 0; i < nbins; ++i) {
        sum += h[i];
        cum[i] = total > 0 ? sum * 100 / total : 0;
    }
}

}  // namespace

void CalcDx1(Recording& r, const std::vector<std::int32_t>& T, double dt) {
    const int nb = r.m_nbins;
    r.m_voicetime = dt;  // never 0
    r.m_totaltime = 0;
    r.m_ndx1 = 0;
    r.m_dx1.fill(0);
    for (std::int32_t period : T) {
        double d = period * dt;
        r.m_totaltime += d;
        int i = FxBin(1 / d, nb);
        if (validBin(i, nb)) {
            r.m_dx1[i] += d;
            r.m_ndx1 += 1;
            r.m_voicetime += d;
        }
    }
    r.m_maxbin = 0;
    for (int i = 0; i < nb; ++i)
        if (r.m_dx1[i] > r.m_maxbin) r.m_maxbin = r.m_dx1[i];
    raiseEmptyBins(r.m_dx1, nb, dt);
    cumulate(r.m_dx1, r.m_cum1, nb, r.m_voicetime);
}

void CalcDx2(Recording& r, const std::vector<std::int32_t>& T, double dt) {
    const int nb = r.m_nbins;
    const int n = static_cast<int>(T.size());
    r.m_regulartime = 0;
    r.m_meanfx = 0;
    r.m_cov = r.m_skew = r.m_kurtosis = 0;
    r.m_ndx2 = 0;
    r.m_dx2.fill(0);
    auto fx = [&](int k) { return 1 / (T[k] * dt); };
    // Calls f(k, cur) for every regular period that falls in a bin.
    auto forRegular = [&](auto f) {
        for (int k = 1; k < n - 1; ++k) {
            double cur = fx(k);
            int i = FxBin(cur, nb);
            if (IsRegular(fx(k - 1), cur, fx(k + 1)) && validBin(i, nb)) f(k, i, cur);
        }
    };
    forRegular([&](int k, int i, double) {
        r.m_dx2[i] += T[k] * dt;
        r.m_ndx2 += 1;
        r.m_regulartime += T[k] * dt;
    });
    if (r.m_ndx2 > 0) {
        r.m_meanfx = r.m_ndx2 / r.m_regulartime;
        double s2 = 0, s3 = 0, s4 = 0;
        forRegular([&](int, int, double cur) {
            double d = cur - r.m_meanfx;
            s2 += d * d;
            s3 += d * d * d;
            s4 += d * d * d * d;
        });
        // The moments are taken over all n periods, as earlier results were.
        double N = n;
        r.m_cov = std::sqrt(s2 / N) / r.m_meanfx;
        if (s2 > 0) {
            r.m_skew = std::sqrt(N) * s3 / std::sqrt(s2 * s2 * s2);
            r.m_kurtosis = N * s4 / (s2 * s2) - 3;
        }
    }
    for (int i = 0; i < nb; ++i)
        if (r.m_dx2[i] > r.m_maxbin) r.m_maxbin = r.m_dx2[i];
    raiseEmptyBins(r.m_dx2, nb, dt);
    cumulate(r.m_dx2, r.m_cum2, nb, r.m_regulartime);
}

double FxMode(const Recording& r) {
    int best = 0;
    for (int i = 1; i < r.m_nbins; ++i)
        if (r.m_dx1[i] > r.m_dx1[best]) best = i;
    return BinFrequency(best, 0.5, r.m_nbins);
}

double FxPercentile(const Recording& r, double p) {
    const double dt = r.txFrame();
    const int nb = r.m_nbins;
    // Bins raised to one frame count as empty; the search ends at the last occupied bin, so that
    // rounding in the sum cannot carry 100 % past it.
    int last = 0;
    for (int i = 1; i < nb; ++i)
        if (r.m_dx2[i] > dt) last = i;
    double target = p * r.m_regulartime * 0.01;
    double cum = r.m_dx2[0];
    int i = 0;
    while (i < last && cum < target) {
        ++i;
        if (r.m_dx2[i] > dt) cum += r.m_dx2[i];
    }
    if (cum == 0) return BinFrequency(i, 0, nb);
    return BinFrequency(i, target / cum, nb);
}

}  // namespace vorrel
