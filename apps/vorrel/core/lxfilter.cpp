#include "lxfilter.h"

#include "filter/filter.h"

#include <algorithm>
#include <cmath>

namespace vorrel {

BandEdges lxBandEdges(double frameduration) {
    double nyquist = 0.5 / frameduration;
    return {std::min(std::max(kLxLowEdge, 0.001 * nyquist), kLxLowEdgeCeiling),
            std::min(kLxHighEdge, 0.999 * nyquist)};
}

void ReverseSamples(std::int16_t* samples, std::size_t n) { std::reverse(samples, samples + n); }

void normaliseLx(std::vector<std::int16_t>& x) {
    int lo = 32767, hi = -32767;
    for (std::int16_t v : x) {
        lo = std::min<int>(lo, v);
        hi = std::max<int>(hi, v);
    }
    if (x.empty() || hi <= lo) {
        std::fill(x.begin(), x.end(), 0);
        return;
    }
    // Rescaled in place: the values run from -30000 to 30000 and fit the 16-bit samples, so an
    // hour of signal needs no copy.
    double sum = 0;
    for (std::int16_t& v : x) {
        v = static_cast<std::int16_t>(std::trunc((v - lo) * 60000.0 / (hi - lo) - 30000));
        sum += v;
    }
    const double mean = sum / static_cast<double>(x.size());
    double sq = 0;
    std::size_t count = 0;
    for (std::int16_t v : x) {
        double d = v - mean;
        if (d > 1000) {
            sq += d * d;
            ++count;
        }
    }
    if (count == 0) {
        std::fill(x.begin(), x.end(), 0);
        return;
    }
    const double rms = std::sqrt(sq / static_cast<double>(count));
    for (std::int16_t& v : x) v = static_cast<std::int16_t>(std::clamp(std::trunc((v - mean) * 4096 / rms), -32767.0, 32767.0));
}

void FilterLx(Recording& r, Progress& progress) {
    progress.step("Filtering Lx - Forwards");
    const auto& lx = *r.m_lx;
    const int n = static_cast<int>(lx.size());
    std::vector<std::int16_t> out(lx.size(), 0);
    const double dur = r.m_lxhdr.frameduration;
    BandEdges band = lxBandEdges(dur);
    filtercascade* cascade = filterdesign(FILTER_BANDPASS, 4, band.lower, band.upper, 1 / dur);
    if (cascade) {
        // Forwards, then backwards over the reversed result: the phase shifts cancel.
        filterblock(cascade, lx.data(), out.data(), n);
    }
    progress.step("Filtering Lx - Backwards");
    if (cascade) {
        ReverseSamples(out.data(), out.size());
        filterclear(cascade);
        filterblock(cascade, out.data(), out.data(), n);
        ReverseSamples(out.data(), out.size());
        filterfree(cascade);
        normaliseLx(out);
    }
    // A band the rate cannot hold leaves the signal at zero: no periods come from it.
    r.m_lxf = std::move(out);
}

}  // namespace vorrel
