#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zorvik::engine {

// GMP cannot be told that an allocation failed: its allocation functions must return memory
// or end the program. The window must not end with the user's document unsaved because a draw's
// numbers took the last of the memory, so it holds a reserve: a few MiB taken at its start.
// When an allocation of GMP fails, the reserve is given back and the allocation tried once more,
// and every draw that was running then stops at its next look at its cancel, as at the memory
// bound (DrawStatistics::memoryExceeded). The reserve is taken again when a draw ends or starts.
// Only an allocation that fails while the reserve is spent (or without one: zorvik-render)
// ends the program with the memory message and status 1 (ExitForLackOfMemory).

// Takes the reserve and keeps taking it again after it was spent. Called once, at the start.
void HoldMemoryReserve();

// Takes the reserve again if it was spent and memory allows; false while it stays spent (with
// no reserve held at all: true).
bool RetakeMemoryReserve();

// For a failing allocation of GMP: gives the reserve back and says that the memory ran out;
// false when there is none to give (the program must then end).
bool SpendMemoryReserve();

// Takes the reserve again at the end of its scope: declared first in a draw, it acts after the
// draw's numbers are freed.
struct RetakeMemoryReserveAtEnd {
    RetakeMemoryReserveAtEnd() = default;
    RetakeMemoryReserveAtEnd(const RetakeMemoryReserveAtEnd&) = delete;
    RetakeMemoryReserveAtEnd& operator=(const RetakeMemoryReserveAtEnd&) = delete;
    ~RetakeMemoryReserveAtEnd() { RetakeMemoryReserve(); }
};

// Whether the memory ran out since a draw started: made at its start, asked where it looks at
// its cancel. A draw that starts while the reserve is spent and cannot be taken again stops at
// its first look.
class MemoryWatch {
public:
    MemoryWatch();
    bool RanOut() const;

private:
    std::uint64_t m_start;  // the count of spent reserves at the start
};

// Tests only: the allocation of GMP after count more of them fails once, as if the memory had
// run out there (its retry is real); a negative count: none fails.
void FailGmpAllocationAfterForTest(std::int64_t count);
// For GMP's allocation functions: whether this allocation is the one the test made fail. One
// relaxed load while no test asks.
bool GmpAllocationFailsForTest();

namespace detail {
extern std::atomic<std::size_t> g_exactBitsLimit;
}
// The bits an exact integer may have: kMaxExactBits (MemoryBound.h), or what a test set. Inline:
// every sum of large numbers asks.
inline std::size_t ExactBitsLimit() {
    return detail::g_exactBitsLimit.load(std::memory_order_relaxed);
}
// Tests only: lowers the limit of ExactBitsLimit, so that a picture's numbers pass it at a
// small depth; 0 restores kMaxExactBits. Numbers held inline (256 bits, ExactInteger.h) are
// never looked at: a limit below that is met only past it.
void LimitExactBitsForTest(std::size_t bits);

}  // namespace zorvik::engine
