#include "perturbation.h"

#include "fxscale.h"
#include "rounding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorrel {
namespace {

// The shared walk: for every centre k (2 <= k < n-3, not a pause) value(m) gives the measure of
// period m; the window sum replaces pauses by the centre's own value.
template <typename Value>
void perturbationHistogram(Recording& r, Histogram& hist, double& maxbin, double& mean, Value value) {
    const auto& T = *r.m_tx;
    const int n = static_cast<int>(T.size());
    const double dt = r.txFrame();
    const int L = pauseLimit(dt);
    hist.fill(0);
    double sa = 0, sw = 0;
    for (int k = 2; k < n - 3; ++k) {
        if (T[k] >= L) continue;
        double centre = value(k);
        double s = 0;
        for (int m = k - 2; m <= k + 2; ++m) s += T[m] > L ? centre : value(m);
        if (!(s > 0)) continue;
        double j = (1 - 5 * centre / s) * 100;
        int i = JitterBin(j, r.m_nbins);
        if (validBin(i, r.m_nbins)) hist[i] += T[k] * dt;
        sa += std::fabs(j) * T[k];
        sw += T[k];
    }
    mean = sw > 0 ? sa / sw : 0;
    maxbin = 0;
    for (int i = 0; i < r.m_nbins; ++i)
        if (hist[i] > maxbin) maxbin = hist[i];
    for (int i = 0; i < r.m_nbins; ++i)
        if (hist[i] == 0) hist[i] = 0.001;
}

}  // namespace

int pauseLimit(double dt) { return saturatingCast<int>(0.025 / dt); }

void CalcJitter(Recording& r) {
    const auto& T = *r.m_tx;
    perturbationHistogram(r, r.m_jitter, r.m_jittermax, r.m_jittermean,
                          [&](int m) { return static_cast<double>(T[m]); });
}

int PeakToPeak(const Recording& r, std::int64_t a, std::int64_t b) {
    const auto& sp = *r.m_sp;
    const std::int64_t last = static_cast<std::int64_t>(sp.size()) - 1;
    if (last < 0) return 1;
    const double dt = r.txFrame();
    const double shift = r.m_txhdr.offset - r.m_sphdr.offset;
    auto index = [&](std::int64_t pos) {
        double v = (pos * dt + shift) / r.m_sphdr.frameduration;
        if (!(v > 0)) return std::int64_t{0};
        if (v >= static_cast<double>(last)) return last;
        return static_cast<std::int64_t>(v);
    };
    std::int64_t first = index(a), second = index(b);
    if (first >= second) return 1;
    int hi = 1, lo = 0;
    for (std::int64_t j = first; j < second; ++j) {
        hi = std::max<int>(hi, sp[j]);
        lo = std::min<int>(lo, sp[j]);
    }
    return hi - lo;
}

void CalcShimmer(Recording& r) {
    const auto& T = *r.m_tx;
    const std::size_t n = T.size();
    std::vector<std::int64_t> P(n + 1, 0);
    for (std::size_t k = 1; k <= n; ++k) P[k] = P[k - 1] + T[k - 1];
    perturbationHistogram(r, r.m_shimmer, r.m_shimmermax, r.m_shimmermean,
                          [&](int m) { return static_cast<double>(PeakToPeak(r, P[m], P[m + 1])); });
}

}  // namespace vorrel
