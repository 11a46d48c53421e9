#include "txextract.h"

#include "history.h"
#include "orvlib/files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorrel {

void ExtractTx(Recording& r) {
    // The periods count from the first LX sample, so the track starts where the LX item does.
    orv::orvnewheader(r.m_txhdr, 3, 0, 4, 1, 0.000001, r.m_lxhdr.offset, 0, 0, 1);
    setHistory(r.m_txhdr, "TX", r.m_path);
    const double txdur = r.m_txhdr.frameduration;
    const auto& x = *r.m_lxf;
    const double dt = r.m_lxhdr.frameduration;
    // Room for the periods the highest Fx could give, and never more than one period a sample
    // (a damaged frame duration can make the estimate any size).
    const double estimate = static_cast<double>(x.size()) * dt * kHighestFx + 1;
    const std::size_t capacity =
        estimate < static_cast<double>(x.size()) ? static_cast<std::size_t>(estimate) : x.size();
    std::vector<std::int32_t> tx;
    tx.reserve(capacity);

    const double k = std::exp(std::log(0.7) / (kTrackerDecayTime / dt));
    double tracker = 0, prevtracker = 0, prev = 0, lasttime = 0;
    bool triggered = false;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double v = x[i];
        if (v < tracker) {
            prevtracker = tracker;
            tracker *= k;
            if (tracker < kTrackerFloor) {
                tracker = kTrackerFloor;
                triggered = false;
            }
            if (v < kTrackerFloor + (tracker - kTrackerFloor) / 2) triggered = false;
        } else if (triggered) {
            prevtracker = tracker;
            tracker = v;
        } else {
            // A candidate cycle start: the rising signal has crossed the decaying tracker.
            double denom = (v - prev) - (tracker - prevtracker);
            if (denom != 0) {
                // The crossing is interpolated within one sample interval; beyond it the straight
                // lines meet far from any sample and would misplace the start.
                double s = std::clamp((prevtracker - prev) / denom, 0.0, 1.0);
                double t = (static_cast<double>(i) + s) * dt;
                double p = std::trunc((t - lasttime) * 1000000 + 0.5);
                if (p > 1000000 / kHighestFx && v > kCrossingThreshold) {
                    p = std::min(p, 2147483647.0);  // a gap of over half an hour stays one period
                    if (tx.size() < capacity) tx.push_back(static_cast<std::int32_t>(p));
                    total += static_cast<std::int64_t>(p);
                    lasttime = static_cast<double>(total) * txdur;
                    triggered = true;
                }
            }
            prevtracker = tracker;
            tracker = v;
        }
        prev = v;
    }
    r.m_txhdr.numframes = static_cast<std::int32_t>(tx.size());
    r.m_txhdr.length = r.m_txhdr.numframes * 4;
    r.m_tx = std::move(tx);
}

}  // namespace vorrel
