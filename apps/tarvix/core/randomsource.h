#pragma once
// The pseudo-random source of the white-noise generator: the classic run-time library generator
// (values 0 .. 32767, first seed 1), so every run of the program draws the same sequence.
//
// Lifecycle: the document owns one for the whole run; each White Noise command continues the
// sequence where the previous one stopped. Not thread-safe (one user-interface thread).

namespace tarvix {

class RandomSource {
public:
    static constexpr int kMax = 32767;
    // The next value, 0 .. kMax.
    int Next()
    {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7fffu);
    }

private:
    unsigned seed = 1;
};

}  // namespace tarvix
