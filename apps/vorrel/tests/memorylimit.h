#pragma once
// A ceiling on single allocations in this test program, so that a test can show what happens
// when a recording does not fit in memory without needing gigabytes. No ceiling unless a
// MemoryLimit is alive.
#include <cstddef>

namespace vorrel::test {

class MemoryLimit {
public:
    // Every allocation of more than `bytes` throws std::bad_alloc while this object lives.
    explicit MemoryLimit(std::size_t bytes);
    ~MemoryLimit();
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;
};

// The largest single allocation since the last call (reset to 0 by each call).
std::size_t takeLargestAllocation();

}  // namespace vorrel::test
