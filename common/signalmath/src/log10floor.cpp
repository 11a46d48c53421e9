/*
 * Base-10 logarithm held at -5 for inputs below 0.00001, zero and negatives included.
 */
#include "signalmath/log10floor.h"

#include <cmath>

namespace signalmath {

double Log10Floor(double x)
{
    if (x < 0.00001)
        return -5.0;
    return std::log10(x);
}

}  // namespace signalmath
