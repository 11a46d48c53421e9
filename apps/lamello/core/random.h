#pragma once
// The program's random-number generator: MT19937 as in the 1998 reference code, one state for
// the whole program.
//
// Lifecycle: the document seeds it once when it is built (SeedRandom with the time); after that
// only the simulation's worker draws from it (NextRandom, through the White Noise signal). A
// first draw without a seed seeds with 4357.

#include <cstdint>

namespace lamello {

void SeedRandom(std::uint32_t seed);
std::uint32_t NextRandom();

}  // namespace lamello
