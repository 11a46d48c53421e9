#include "filter/resonator.h"

#include "allocate.h"
#include "filter/response.h"

#include <cmath>
#include <cstdio>

filtercascade* filterresonator(double f, double bw, double fs)
{
    // At 0 Hz and at fs / 2 the numerator (1, 0, -1) has no gain, and scaling it to 1 would
    // divide by zero.
    if (!(f > 0.0 && f < fs / 2.0)) {
        std::fputs("filter: resonator frequency must lie between 0 and half the sampling rate\n",
                   stderr);
        return nullptr;
    }
    filtercascade* cascade = filter::detail::allocateCascade(1, 3);
    if (cascade == nullptr)
        return nullptr;
    filtersection& section = cascade->sections[0];
    const double r = 1.0 - M_PI * bw / fs;
    section.den[0] = 1.0;
    section.den[1] = -2.0 * r * std::cos(2.0 * M_PI * f / fs);
    section.den[2] = r * r;
    section.num[0] = 1.0;
    section.num[1] = 0.0;
    section.num[2] = -1.0;
    const double gain = filterresponse(cascade, f, fs);
    section.num[0] /= gain;
    section.num[2] /= gain;
    return cascade;
}
