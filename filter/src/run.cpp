#include "filter/run.h"

#include <cmath>

namespace {

// One direct-form-II section. The state holds the ncoef - 1 past intermediate values, the most
// recent last; s[ncoef - 1] takes the new one. N is the coefficient count when it is known at
// compile time (the common 3 and 5), so the loop unrolls; 0 means "read it from the section".
template <int N>
inline double runSection(const filtersection& section, double x)
{
    const int n = N > 0 ? N : section.ncoef;
    const double* a = section.den;
    const double* b = section.num;
    double* s = section.state;
    double w = x;
    double y = 0.0;
    for (int j = 0; j < n - 1; ++j) {
        const int k = n - 1 - j;
        w -= s[j] * a[k];
        y += b[k] * s[j];
        s[j] = s[j + 1];
    }
    s[n - 1] = w;
    if (n >= 2)
        s[n - 2] = w;
    return y + b[0] * w;
}

inline double runCascade(filtercascade* cascade, double x)
{
    for (int i = 0; i < cascade->nsections; ++i) {
        const filtersection& section = cascade->sections[i];
        switch (section.ncoef) {
        case 3: x = runSection<3>(section, x); break;
        case 5: x = runSection<5>(section, x); break;
        default: x = runSection<0>(section, x); break;
        }
    }
    return x;
}

// trunc(y) saturated to the 16-bit range (NaN gives 0): converting a double outside the range
// of the integer type is undefined, and a wrap would turn an overshoot into a sign flip.
inline std::int16_t saturate16(double truncated)
{
    if (truncated >= 32767.0)
        return 32767;
    if (truncated <= -32768.0)
        return -32768;
    if (std::isnan(truncated))
        return 0;
    return static_cast<std::int16_t>(truncated);
}

}  // namespace

float filtersample(filtercascade* cascade, double x)
{
    return static_cast<float>(runCascade(cascade, x));
}

double filterblock(filtercascade* cascade, const std::int16_t* input, std::int16_t* output,
                   int count)
{
    double largest = 0.0;
    for (int i = 0; i < count; ++i) {
        const double truncated = std::trunc(runCascade(cascade, input[i]));
        largest = std::fmax(largest, std::fabs(truncated));
        output[i] = saturate16(truncated);
    }
    return largest;
}
