#include "fxscale.h"

#include <cmath>

namespace vorrel {
namespace {

const double kLnLow = std::log(60.0);
const double kLnSpan = std::log(600.0) - std::log(60.0);

// The bin i with i <= position < i + 1; -1 for a position outside 0 .. nbins (and for NaN).
int binAt(double position, int nbins) {
    if (!(position >= 0) || !(position < nbins)) return -1;
    return static_cast<int>(position);
}

// Rounding in the logarithm puts a frequency that lies exactly on a bin edge (60 Hz, or a period
// of a whole number of frames on an edge) a hair below it: such positions count as on the edge.
constexpr double kEdgeTolerance = 1e-9;

}  // namespace

int FxBin(double f, int nbins) {
    if (!(f > 0) || !std::isfinite(f)) return -1;
    return binAt((std::log(f) - kLnLow) / kLnSpan * nbins + kEdgeTolerance, nbins);
}

double BinFrequency(int i, double frac, int nbins) {
    // 60 x 10^(i / nbins): the scale's ends come out exact (60 and 600 Hz).
    double lo = 60 * std::pow(10.0, static_cast<double>(i) / nbins);
    double hi = 60 * std::pow(10.0, static_cast<double>(i + 1) / nbins);
    return lo + frac * (hi - lo);
}

int JitterBin(double x, int nbins) { return binAt((x + 50) * 0.01 * nbins + 0.5, nbins); }

bool IsRegular(double prev, double cur, double next) {
    double a = prev / cur, b = next / cur;
    return (a >= 0.9 && a <= 1.1) || (b >= 0.9 && b <= 1.1);
}

}  // namespace vorrel
