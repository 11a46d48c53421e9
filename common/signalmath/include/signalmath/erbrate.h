#pragma once
// The ERB-rate frequency scale (number of equivalent rectangular bandwidths below a frequency).

namespace signalmath {

// hz: frequency in Hz, >= 0. Returns 11.17268 * ln(1 + 46.06538 * hz / (hz + 14678.49)).
double ErbRate(double hz);

// erb: ERB-rate value, >= 0. The inverse of ErbRate to the precision of its constants:
// 676170.4 / (47.06538 - exp(0.08950404 * erb)) - 14678.49.
double ErbRateToHz(double erb);

}  // namespace signalmath
