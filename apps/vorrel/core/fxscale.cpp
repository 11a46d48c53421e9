#include "fxscale.h"

#include <cmath>

namespace vorrel {
namespace {

const double kLnLow = std::log(60.0);
const double kLnSpan = std::log(600.0) - std::log(60.0);

// trunc(position + 0.5) for positions that can land in a bin; -1 for any other.
int roundedBin(double position, int nbins) {
    double v = position + 0.5;
    if (!(v > -1.0) || !(v < nbins)) return -1;  // also catches NaN
    return static_cast<int>(v);
}

}  // namespace

int FxBin(double f, int nbins) {
    if (!(f > 0) || !std::isfinite(f)) return -1;
    return roundedBin((std::log(f) - kLnLow) / kLnSpan * nbins, nbins);
}

double BinFrequency(int i, double frac, int nbins) {
    // 60 x 10^(i / nbins): the scale's ends come out exact (60 and 600 Hz).
    double lo = 60 * std::pow(10.0, static_cast<double>(i) / nbins);
    double hi = 60 * std::pow(10.0, static_cast<double>(i + 1) / nbins);
    return lo + frac * (hi - lo);
}

int JitterBin(double x, int nbins) { return roundedBin((x + 50) * 0.01 * nbins, nbins); }

bool IsRegular(double prev, double cur, double next) {
    double a = prev / cur, b = next / cur;
    return (a >= 0.9 && a <= 1.1) || (b >= 0.9 && b <= 1.1);
}

}  // namespace vorrel
