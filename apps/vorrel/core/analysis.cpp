#include "analysis.h"

#include "closedquotient.h"
#include "fxhistograms.h"
#include "lxfilter.h"
#include "perturbation.h"
#include "txextract.h"

#include <algorithm>
#include <new>

namespace vorrel {

int binsForPeriods(int n) { return std::clamp(n / 10, 10, kMaxBins); }

bool noVoicedSpeech(const Recording& r) { return !(r.m_maxbin > r.m_threshold); }

namespace {

void analyseSteps(Recording& r, Progress& progress) {
    r.m_analysed = false;
    r.m_threshold = 0.05;
    r.m_nbins = kMaxBins;
    progress.start(3 + (r.hasSP() ? 1 : 0) + (r.hasLX() ? 2 : 0));
    if (r.hasLX()) FilterLx(r, progress);
    if (!r.hasTX() && r.hasLX()) {
        progress.step("Calculating Tx");
        ExtractTx(r);
    }
    if (!r.hasTX()) return;
    const auto& T = *r.m_tx;
    const double dt = r.txFrame();
    r.m_nbins = binsForPeriods(static_cast<int>(T.size()));
    progress.step("Calculating Dx1");
    CalcDx1(r, T, dt);
    progress.step("Calculating Dx2");
    CalcDx2(r, T, dt);
    progress.step("Calculating Jitter");
    CalcJitter(r);
    if (r.hasSP()) {
        progress.step("Calculating Shimmer");
        CalcShimmer(r);
    }
    if (r.hasLX()) {
        progress.step("Calculating CQ");
        CalcCQ(r);
    }
    r.m_analysed = true;
}

}  // namespace

bool analyse(Recording& r, Progress& progress) {
    try {
        analyseSteps(r, progress);
        return true;
    } catch (const std::bad_alloc&) {
        r.m_analysed = false;
        return false;
    }
}

}  // namespace vorrel
