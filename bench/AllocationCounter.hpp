// Counts heap allocations made while a measured step runs, for the allocs_per_* counters of the
// benchmarks. The program's one replacement of the global operator new lives in AllocationCounter.cpp.
#pragma once
#include <cstddef>

namespace bench {

void StartCountingAllocations();
// Stops counting and answers how many allocations were made since the start.
std::size_t StopCountingAllocations();

}  // namespace bench
