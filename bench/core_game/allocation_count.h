#pragma once
// Counts the heap allocations this program makes (operator new), for benchmarks that report
// what a measured frame allocates.
#include <cstdint>

namespace qb::bench {
/// Allocations made so far.
std::uint64_t Allocations();
}  // namespace qb::bench
