/*
 * Replaces the program's global operator new and delete with malloc and free, counting each
 * request, so the difference between two readings is what the code between them allocated.
 */
#include "allocation_count.h"

#include <cstdlib>
#include <new>


namespace qb::bench {
namespace {
std::uint64_t count = 0;
}
std::uint64_t Allocations() { return count; }
}  // namespace qb::bench

void* operator new(std::size_t n) {
    ++qb::bench::count;
    // malloc(0) may return null, which would be thrown as a failure, so zero asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
