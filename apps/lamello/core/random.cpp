/*
 * Refills a block of 624 words at a time and scrambles one word per draw; the global state has no
 * lock, so calls must not overlap.
 */
#include "random.h"

#include <array>

namespace lamello {

namespace {
constexpr int kWords = 624;
constexpr int kShift = 397;
std::array<std::uint32_t, kWords> mt{};
int mtIndex = kWords + 1;  // not yet seeded
}  // namespace

void SeedRandom(std::uint32_t seed) {
  mt[0] = seed;
  for (int i = 1; i < kWords; ++i) mt[i] = 69069u * mt[i - 1];
  mtIndex = kWords;
}

std::uint32_t NextRandom() {
  if (mtIndex >= kWords) {
    if (mtIndex == kWords + 1) SeedRandom(4357);
    // The refill works in place: near the end, the wrapped indices read words already renewed in
    // this pass, so the order matters.
    for (int k = 0; k < kWords; ++k) {
      const std::uint32_t y = (mt[k] & 0x80000000u) | (mt[(k + 1) % kWords] & 0x7fffffffu);
      mt[k] = mt[(k + kShift) % kWords] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
    mtIndex = 0;
  }
  std::uint32_t y = mt[mtIndex++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace lamello
