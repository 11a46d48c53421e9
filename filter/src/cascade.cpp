#include "filter/cascade.h"

#include "allocate.h"

#include <cstdio>
#include <cstdlib>

void filterfree(filtercascade* cascade)
{
    if (cascade == nullptr)
        return;
    if (cascade->sections != nullptr) {
        for (int i = 0; i < cascade->nsections; ++i) {
            std::free(cascade->sections[i].num);
            std::free(cascade->sections[i].den);
            std::free(cascade->sections[i].state);
        }
    }
    std::free(cascade->sections);
    std::free(cascade);
}

void filterclear(filtercascade* cascade)
{
    for (int i = 0; i < cascade->nsections; ++i) {
        filtersection& section = cascade->sections[i];
        for (int k = 0; k <= section.ncoef; ++k)
            section.state[k] = 0.0;
    }
}

namespace filter::detail {

filtercascade* allocateCascade(int nsections, int ncoef)
{
    auto* cascade = static_cast<filtercascade*>(std::calloc(1, sizeof(filtercascade)));
    bool ok = cascade != nullptr;
    if (ok) {
        cascade->nsections = static_cast<std::int16_t>(nsections);
        if (nsections > 0) {
            cascade->sections = static_cast<filtersection*>(
                std::calloc(static_cast<std::size_t>(nsections), sizeof(filtersection)));
            ok = cascade->sections != nullptr;
        }
    }
    for (int i = 0; ok && i < nsections; ++i) {
        filtersection& section = cascade->sections[i];
        section.ncoef = static_cast<std::int16_t>(ncoef);
        section.num = static_cast<double*>(std::calloc(ncoef, sizeof(double)));
        section.den = static_cast<double*>(std::calloc(ncoef, sizeof(double)));
        section.state = static_cast<double*>(std::calloc(ncoef + 1, sizeof(double)));
        ok = section.num != nullptr && section.den != nullptr && section.state != nullptr;
    }
    if (!ok) {
        std::fputs("filter: out of memory\n", stderr);
        filterfree(cascade);  // calloc left every pointer not yet allocated null
        return nullptr;
    }
    return cascade;
}

}  // namespace filter::detail
