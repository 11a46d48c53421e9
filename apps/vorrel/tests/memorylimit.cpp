#include "memorylimit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<std::size_t> g_limit{std::numeric_limits<std::size_t>::max()};
std::atomic<std::size_t> g_largest{0};

void* allocate(std::size_t bytes) {
    if (bytes > g_limit.load()) throw std::bad_alloc();
    std::size_t seen = g_largest.load();
    while (bytes > seen && !g_largest.compare_exchange_weak(seen, bytes)) {
    }
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
    throw std::bad_alloc();
}

}  // namespace

// The replaced global allocation functions of this test program: malloc and free underneath, so
// that sanitizers still pair every allocation with its release.
void* operator new(std::size_t bytes) { return allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocate(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vorrel::test {

MemoryLimit::MemoryLimit(std::size_t bytes) { g_limit = bytes; }
MemoryLimit::~MemoryLimit() { g_limit = std::numeric_limits<std::size_t>::max(); }

std::size_t takeLargestAllocation() { return g_largest.exchange(0); }

}  // namespace vorrel::test
