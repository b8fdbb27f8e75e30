// AllocationCounter: counts every heap allocation made through the global operator new of the binary
// that links it (its source replaces the global allocation functions), for tests and benchmarks that
// prove a steady state allocates nothing. Other allocators (Bullet's hook) report through Add().
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

class AllocationCounter {
public:
    static uint64_t Count();
    static void Add();
    // Allocation functions for Bullet's hook (btAlignedAllocSetCustom) that count here too.
    static void* CountedMalloc(size_t size);
    static void CountedFree(void* p);
};

// Allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() : m_Start(AllocationCounter::Count()) {}
    uint64_t Made() const { return AllocationCounter::Count() - m_Start; }

private:
    uint64_t m_Start;
};

}  // namespace test
