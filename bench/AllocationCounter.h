// AllocationCounter: counts heap allocations made through the global operator new, for benchmarks that
// report allocations per operation. The counting operators replace the global ones for the whole
// benchmark binary, so exactly one source defines them: the one that defines
// CONTOUR_DEFINE_ALLOCATION_COUNTER before including this header.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace bench {

class AllocationCounter {
public:
    static uint64_t Count() { return s_Count.load(std::memory_order_relaxed); }
    static void Add() { s_Count.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> s_Count{0};
};

// Allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() : m_Start(AllocationCounter::Count()) {}
    uint64_t Made() const { return AllocationCounter::Count() - m_Start; }

private:
    uint64_t m_Start;
};

}  // namespace bench

#ifdef CONTOUR_DEFINE_ALLOCATION_COUNTER
#include <cstdlib>
#include <new>

namespace bench::detail {
inline void* CountedAlloc(std::size_t size) {
    AllocationCounter::Add();
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
inline void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    AllocationCounter::Add();
    const std::size_t a = static_cast<std::size_t>(align);
    const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace bench::detail

void* operator new(std::size_t size) {
    return bench::detail::CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return bench::detail::CountedAlloc(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return bench::detail::CountedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return bench::detail::CountedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#endif
