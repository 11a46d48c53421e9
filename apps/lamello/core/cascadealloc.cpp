/*
 * Builds an all-zero filter cascade in one go: either every array is there and the caller owns the
 * result, or nothing is kept and nullptr comes back.
 */
#include "cascadealloc.h"

#include <cstdio>
#include <cstdlib>

namespace lamello {

filtercascade* AllocCascade(int sections, int ncoef) {
  auto* cascade = static_cast<filtercascade*>(std::calloc(1, sizeof(filtercascade)));
  if (cascade) {
    cascade->sections = static_cast<filtersection*>(std::calloc(static_cast<std::size_t>(sections), sizeof(filtersection)));
    if (cascade->sections) {
      cascade->nsections = static_cast<std::int16_t>(sections);
      bool complete = true;
      for (int s = 0; s < sections; ++s) {
        filtersection& section = cascade->sections[s];
        section.ncoef = static_cast<std::int16_t>(ncoef);
        // A failed allocation doesn't stop the loop; `complete` remembers it. As calloc left the
        // pointers null, the cascade handed to filterfree below holds only null or owned ones.
        section.num = static_cast<double*>(std::calloc(static_cast<std::size_t>(ncoef), sizeof(double)));
        section.den = static_cast<double*>(std::calloc(static_cast<std::size_t>(ncoef), sizeof(double)));
        section.state = static_cast<double*>(std::calloc(static_cast<std::size_t>(ncoef) + 1, sizeof(double)));
        complete = complete && section.num && section.den && section.state;
      }
      if (complete) return cascade;
    }
  }
  filterfree(cascade);
  std::fputs("filter: out of memory\n", stderr);
  return nullptr;
}

}  // namespace lamello
