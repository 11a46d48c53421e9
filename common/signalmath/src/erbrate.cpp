/*
 * Evaluates the scale and its inverse in closed form; 0 Hz gives exactly 0.
 */
#include "signalmath/erbrate.h"

#include <cmath>

namespace signalmath {

double ErbRate(double hz)
{
    return 11.17268 * std::log(1.0 + 46.06538 * hz / (hz + 14678.49));
}

double ErbRateToHz(double erb)
{
    return 676170.4 / (47.06538 - std::exp(0.08950404 * erb)) - 14678.49;
}

}  // namespace signalmath
