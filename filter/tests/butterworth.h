#pragma once
// Expected magnitudes for the filter tests: the analogue Butterworth prototype, moved to the
// wanted type by the analogue frequency transformation and mapped to the digital domain by the
// bilinear transform (frequencies prewarped with tan(pi f / fs)).

#include "filter/design.h"

#include <cmath>

namespace filter::testing {

struct Design {
    int type;
    int order;
    double f1, f2, fs;
};

inline double expectedMagnitude(const Design& d, double f)
{
    const double w = std::tan(M_PI * f / d.fs);
    const double w1 = std::tan(M_PI * d.f1 / d.fs);
    const double w2 = std::tan(M_PI * d.f2 / d.fs);
    double x = 0.0;  // the frequency seen by the normalised low-pass prototype
    switch (d.type) {
    case FILTER_LOWPASS: x = w / w1; break;
    case FILTER_HIGHPASS: x = w1 / w; break;
    case FILTER_BANDPASS: x = (w * w - w1 * w2) / (w * (w2 - w1)); break;
    case FILTER_BANDSTOP: x = w * (w2 - w1) / (w * w - w1 * w2); break;
    }
    return 1.0 / std::sqrt(1.0 + std::pow(x * x, d.order));
}

}  // namespace filter::testing
