/*
 * Checks that NextRandom, once seeded, gives the same draws as std::mt19937 started from an equal
 * state. The state goes in as text because the engine's own seeding fills it by another rule.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "random.h"

namespace lamello {
namespace {

// The reference generator, started from the same 624 words that SeedRandom makes.
std::mt19937 referenceFor(std::uint32_t seed) {
  std::ostringstream state;
  std::uint32_t word = seed;
  for (int i = 0; i < 624; ++i) {
    state << word << ' ';
    word = 69069u * word;
  }
  // This last number is the read position: 624 marks all words as used.
  state << 624;
  std::mt19937 engine;
  std::istringstream in(state.str());
  in >> engine;
  return engine;
}

TEST(Random, SeededSequenceMatchesTheReferenceGenerator) {
  for (std::uint32_t seed : {4357u, 1u, 0xdeadbeefu}) {
    SeedRandom(seed);
    std::mt19937 reference = referenceFor(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(NextRandom(), reference()) << "seed " << seed << " draw " << i;
  }
}

}  // namespace
}  // namespace lamello
