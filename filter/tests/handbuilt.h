#pragma once
// Cascades assembled by hand in the library's layout (as callers may do), for tests that need
// exactly known coefficients: sections of 3 coefficients with denominator (1, 0, 0).

#include "filter/cascade.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace filter::testing {

inline filtercascade* cascadeOfNumerators(const std::vector<std::array<double, 3>>& numerators)
{
    auto* c = static_cast<filtercascade*>(std::calloc(1, sizeof(filtercascade)));
    c->nsections = static_cast<std::int16_t>(numerators.size());
    c->sections = static_cast<filtersection*>(std::calloc(numerators.size(), sizeof(filtersection)));
    for (std::size_t i = 0; i < numerators.size(); ++i) {
        filtersection& s = c->sections[i];
        s.ncoef = 3;
        s.num = static_cast<double*>(std::calloc(3, sizeof(double)));
        s.den = static_cast<double*>(std::calloc(3, sizeof(double)));
        s.state = static_cast<double*>(std::calloc(4, sizeof(double)));
        for (int k = 0; k < 3; ++k)
            s.num[k] = numerators[i][k];
        s.den[0] = 1.0;
    }
    return c;
}

}  // namespace filter::testing
