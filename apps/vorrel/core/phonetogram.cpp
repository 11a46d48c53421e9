#include "phonetogram.h"

#include "fxscale.h"
#include "rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorrel {
namespace {

void fillTable(Recording& r) {
    const auto& sp = *r.m_sp;
    const auto& T = *r.m_tx;
    const double dt = r.txFrame();
    const double spdur = r.m_sphdr.frameduration;
    const auto count = static_cast<std::int64_t>(sp.size());
    // The TX track starts at its own offset within the SP item.
    auto s = saturatingCast<std::int64_t>(std::trunc((r.m_txhdr.offset - r.m_sphdr.offset) / spdur + 0.5));
    for (std::int32_t period : T) {
        const double per = period * dt;
        const auto e = saturatingCast<std::int64_t>(std::trunc(static_cast<double>(s) + per / spdur + 0.5));
        const int i = FxBin(1 / per, r.m_nbins);
        if (validBin(i, r.m_nbins) && s >= 0 && s < count && e < count && s < e) {
            double energy = 0;
            for (std::int64_t j = s; j < e; ++j) energy += double(sp[j]) * sp[j];
            energy /= static_cast<double>(e - s);
            if (energy >= 1) {  // quieter frames have no level on the 0..127 dB scale
                auto level = static_cast<int>(std::trunc(10 * std::log10(energy)));
                if (level >= 0 && level < kPhonLevels) r.m_phon[i][level] += per;
            }
        }
        s = e;
    }
}

void fitEllipse(Recording& r, int lo) {
    double W = 0, Sx = 0, Sy = 0, Sxx = 0, Syy = 0, Sxy = 0;
    for (int i = 0; i < r.m_nbins; ++i) {
        const double x = BinFrequency(i, 0.5, r.m_nbins);
        for (int h = 0; h < kPhonWindow && lo + h < kPhonLevels; ++h) {
            const double w = r.m_phon[i][lo + h];
            W += w;
            Sx += w * x;
            Sy += w * h;
            Sxx += w * x * x;
            Syy += w * h * h;
            Sxy += w * x * h;
        }
    }
    if (!(W > 0)) return;
    const double mx = Sx / W, my = Sy / W;
    const double vx = std::max(0.0, (Sxx - Sx * Sx / W) / W), vy = std::max(0.0, (Syy - Sy * Sy / W) / W);
    const double sx = std::sqrt(vx), sy = std::sqrt(vy);
    const double rho = sx > 0 && sy > 0 ? (Sxy / W - mx * my) / (sx * sy) : 0;
    const double Q = std::sqrt((vx - vy) * (vx - vy) + 4 * rho * rho * vx * vy);
    const double A = 2 * std::sqrt((vx + vy + Q) / 4);
    const double B = 2 * std::sqrt(std::max(0.0, (vx + vy - Q) / 4));
    const double th = std::atan2(2 * rho * sx * sy, vx - vy) / 2;
    r.m_nell = 0;
    for (double t = 0; t <= 6.3 && r.m_nell < 128; t += 0.05) {
        r.m_ellx[r.m_nell] = mx + A * std::cos(th) * std::cos(t) - B * std::sin(th) * std::sin(t);
        r.m_elly[r.m_nell] = my + A * std::sin(th) * std::cos(t) + B * std::cos(th) * std::sin(t);
        ++r.m_nell;
    }
}

}  // namespace

void CalcPhonetogram(Recording& r, int levels) {
    for (auto& row : r.m_phon) row.fill(0);
    r.m_phonimage.fill(0);
    r.m_nell = 0;
    if (!r.hasSP() || !r.hasTX()) return;
    fillTable(r);
    int top = 0;
    double wmax = 0;
    for (int i = 0; i < r.m_nbins; ++i)
        for (int l = 0; l < kPhonLevels; ++l)
            if (r.m_phon[i][l] > 0) {
                top = std::max(top, l);
                wmax = std::max(wmax, r.m_phon[i][l]);
            }
    if (!(wmax > 0)) return;  // nothing voiced at a measurable level: empty image, no ellipse
    const int lo = std::max(top - 47, 0);
    for (int i = 0; i < r.m_nbins; ++i)
        for (int h = 0; h < kPhonWindow && lo + h < kPhonLevels; ++h) {
            const double v = r.m_phon[i][lo + h] / wmax;
            if (v == 0) continue;
            const double g = std::min(std::trunc((levels - 2) * v + 2), double(levels - 1));
            r.m_phonimage[i * kPhonWindow + h] = static_cast<unsigned char>(std::clamp(g, 0.0, 255.0));
        }
    fitEllipse(r, lo);
}

}  // namespace vorrel
