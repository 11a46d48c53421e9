#pragma once
// A recursive filter held as a cascade of sections, and its lifecycle.
//
// Lifecycle: filterdesign (design.h) or filterresonator (resonator.h) creates a cascade with
// its state zeroed; filtersample / filterblock (run.h) carry the state from call to call;
// filterclear resets it; filterfree releases the cascade and everything it owns. A cascade
// may also be assembled by hand in this layout, provided every array comes from calloc/malloc.
// A cascade may be used by one thread at a time.

#include <cstdint>

// One section: numerator and denominator polynomials in z^-1 and the direct-form-II state.
struct filtersection {
    std::int16_t ncoef;  // 3 for second-order sections, 5 for fourth-order sections
    double* num;         // ncoef coefficients b0 .. b(ncoef-1)
    double* den;         // ncoef coefficients a0 .. a(ncoef-1), a0 = 1
    double* state;       // ncoef + 1 values, zero when created; the last one is not used
};

struct filtercascade {
    std::int16_t nsections;  // number of sections, 0 .. 20 from filterdesign
    filtersection* sections;
};

// Releases every section's arrays, the section array and the cascade. A null cascade is ignored.
void filterfree(filtercascade* cascade);

// Sets the ncoef + 1 state values of every section to zero.
void filterclear(filtercascade* cascade);

