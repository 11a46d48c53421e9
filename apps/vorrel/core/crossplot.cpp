#include "crossplot.h"

#include "fxscale.h"

#include <algorithm>
#include <cmath>

namespace vorrel {

void CalcCrossplot(Recording& r, int levels) {
    for (auto& row : r.m_cxcount) row.fill(0);
    r.m_cximage.fill(0);
    const int nb = r.m_nbins;
    const double dt = r.txFrame();
    const auto& T = *r.m_tx;
    for (std::size_t k = 1; k < T.size(); ++k) {
        int a = FxBin(1 / (T[k - 1] * dt), nb), b = FxBin(1 / (T[k] * dt), nb);
        if (validBin(a, nb) && validBin(b, nb)) r.m_cxcount[a][b] += 1;
    }
    int M = 0;
    for (int a = 0; a < nb; ++a)
        for (int b = 0; b < nb; ++b) M = std::max(M, r.m_cxcount[a][b]);
    if (M <= 1) return;
    auto ln1 = [](double v) { return v > 1 ? std::log(v) : 0.0; };
    const int top = std::max(levels - 1, 0);
    for (int a = 0; a < nb; ++a)
        for (int b = 0; b < nb; ++b) {
            // The fullest cell would come out above the top level; it is held there.
            double v = std::trunc((levels - 1) * ln1(r.m_cxcount[a][b] + 1) / ln1(M));
            r.m_cximage[a * nb + b] = static_cast<unsigned char>(std::min<double>(v, std::min(top, 255)));
        }
}

}  // namespace vorrel
