#include "zorvik/engine/MemoryReserve.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "zorvik/engine/MemoryBound.h"

namespace zorvik::engine {

namespace {

// Enough for the numbers of a draw to be finished with until its next look at its cancel (a
// few thousand steps), and for the window to show why it stopped.
constexpr std::size_t kReserveBytes = std::size_t{8} << 20;
// The largest number GMP is asked to make is a small share of it, so that the allocation that
// failed and the draw's next few fit in it once it is given back.
static_assert(kMaxExactBits / 8 * 64 <= kReserveBytes);

std::atomic<bool> g_held{false};
std::atomic<void*> g_reserve{nullptr};
// How many times the reserve was spent: a draw that saw another count at its start stops.
std::atomic<std::uint64_t> g_spent{0};
std::atomic<std::int64_t> g_failAfter{-1};

}  // namespace

void HoldMemoryReserve() {
    g_held.store(true);
    RetakeMemoryReserve();
}

bool RetakeMemoryReserve() {
    if (!g_held.load(std::memory_order_relaxed) ||
        g_reserve.load(std::memory_order_acquire) != nullptr) {
        return true;
    }
    void* block = std::malloc(kReserveBytes);
    if (!block) {
        return false;
    }
    // Written, so that the pages are the program's and not only promised by the system.
    std::memset(block, 0, kReserveBytes);
    void* none = nullptr;
    if (!g_reserve.compare_exchange_strong(none, block, std::memory_order_acq_rel)) {
        std::free(block);  // another thread took it again first
    }
    return true;
}

bool SpendMemoryReserve() {
    void* block = g_reserve.exchange(nullptr, std::memory_order_acq_rel);
    if (!block) {
        return false;
    }
    std::free(block);
    g_spent.fetch_add(1, std::memory_order_relaxed);
    return true;
}

MemoryWatch::MemoryWatch() : m_start(g_spent.load(std::memory_order_relaxed)) {
    if (!RetakeMemoryReserve()) {
        --m_start;  // spent and not taken again: the next failure would end the program
    }
}

bool MemoryWatch::RanOut() const {
    return g_spent.load(std::memory_order_relaxed) != m_start;
}

void FailGmpAllocationAfterForTest(std::int64_t count) {
    g_failAfter.store(count, std::memory_order_relaxed);
}

bool GmpAllocationFailsForTest() {
    if (g_failAfter.load(std::memory_order_relaxed) < 0) {
        return false;
    }
    return g_failAfter.fetch_sub(1, std::memory_order_relaxed) == 0;
}

std::atomic<std::size_t> detail::g_exactBitsLimit{kMaxExactBits};

void LimitExactBitsForTest(std::size_t bits) {
    detail::g_exactBitsLimit.store(bits == 0 ? kMaxExactBits : bits, std::memory_order_relaxed);
}

}  // namespace zorvik::engine
