/*
 * Replaces the binary's global operator new and delete with versions built on malloc,
 * aligned_alloc and free that bump one process-wide atomic counter. Requests are counted and frees
 * are not, so the total never falls when memory is released, and a caller measures by subtracting
 * two readings.
 */
#include "tests/support/alloc/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_Count{0};

// A place for a debugger's breakpoint when a count is not zero.
[[gnu::noinline]] void* Allocate(std::size_t size) {
    // Relaxed order is enough because the counter publishes no other data. It is bumped before the
    // attempt, so a failed request counts too.
    g_Count.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here and throw.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_Count.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at alignment 32
    // become (40 + 31) / 32 * 32 = 64.
    const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

namespace test {

uint64_t AllocationCounter::Count() {
    return g_Count.load(std::memory_order_relaxed);
}
void AllocationCounter::Add() {
    g_Count.fetch_add(1, std::memory_order_relaxed);
}
void* AllocationCounter::CountedMalloc(size_t size) {
    Add();
    // Failure comes back as null here, not as an exception.
    return std::malloc(size == 0 ? 1 : size);
}
void AllocationCounter::CountedFree(void* p) {
    std::free(p);
}

}  // namespace test

// These replace the global allocation functions, so free() does pair with this operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
// The nothrow forms too, so every allocation of the binary pairs with the frees below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Calls malloc directly because Allocate throws, and an exception leaving a noexcept function
    // ends the process.
    g_Count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_Count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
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
    // Memory from aligned_alloc is released by plain free, so the alignment is not needed.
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
