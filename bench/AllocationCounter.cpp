/*
 * Replaces the global new and delete with malloc and free, passing both forms of new through one
 * function that counts calls while a flag is up.
 */
#include "bench/AllocationCounter.hpp"

#include <cstdlib>
#include <new>

namespace {
bool g_counting = false;
std::size_t g_allocations = 0;

void* Allocate(std::size_t size) {
    if (g_counting) ++g_allocations;
    // malloc(0) may answer null, which would look like running out of memory, so a zero size asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace bench {

void StartCountingAllocations() {
    g_allocations = 0;
    g_counting = true;
}

std::size_t StopCountingAllocations() {
    g_counting = false;
    return g_allocations;
}

}  // namespace bench
