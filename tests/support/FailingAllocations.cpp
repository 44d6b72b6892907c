/*
 * Replaces the global operator new and delete with versions that can be told to throw
 * std::bad_alloc, at one counted allocation or at sizes from a threshold up. After and OfAtLeast
 * arm process-wide atomics that Allocate reads at each call, and the destructor disarms them. As
 * that state is shared, a second object alive at once would overwrite the first one's setting.
 */
#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// -1: no count is set; otherwise the allocations left before the one that fails.
std::atomic<long> g_left{-1};
std::atomic<std::size_t> g_atLeast{0};  // 0: no size fails
std::atomic<bool> g_failed{false};

[[maybe_unused]] void* Allocate(std::size_t size) {
    const long left = g_left.load(std::memory_order_relaxed);
    // Only the call that takes the count from 0 throws: after After(2) two allocations pass, the
    // third throws and leaves -1, which means no count.
    if (left >= 0 && g_left.fetch_sub(1, std::memory_order_relaxed) == 0) {
        g_failed.store(true);
        throw std::bad_alloc();
    }
    const std::size_t atLeast = g_atLeast.load(std::memory_order_relaxed);
    if (atLeast != 0 && size >= atLeast) {
        g_failed.store(true);
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would read here as memory run out.
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

#if !defined(__SANITIZE_THREAD__)
// Both halves are replaced, so that a sanitizer sees malloc and free paired.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
#endif

namespace zorvik::test {

FailingAllocations FailingAllocations::After(long allocations) {
    g_failed.store(false);
    g_atLeast.store(0);
    g_left.store(allocations < 0 ? 0 : allocations);
    return FailingAllocations();
}

FailingAllocations FailingAllocations::OfAtLeast(std::size_t bytes) {
    g_failed.store(false);
    g_left.store(-1);
    g_atLeast.store(bytes);
    return FailingAllocations();
}

FailingAllocations::~FailingAllocations() {
    g_left.store(-1);
    g_atLeast.store(0);
}

bool FailingAllocations::Failed() const {
    return g_failed.load();
}

}  // namespace zorvik::test
