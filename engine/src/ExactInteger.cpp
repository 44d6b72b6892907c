#include "zorvik/engine/ExactInteger.h"

#include <gmpxx.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>

#include "zorvik/core/InterruptCleanup.h"
#include "zorvik/engine/MemoryBound.h"
#include "zorvik/engine/MemoryReserve.h"
#include "zorvik/engine/TextSystemError.h"

namespace zorvik::engine {

namespace {

// GMP's own allocation functions abort when the memory runs out, and an exception thrown
// through GMP leaves its numbers undefined. Every number is bounded before GMP makes it
// (ExactIntegerLimbs.cpp); where the memory runs out all the same (a small number when the rest of
// the program has taken the address space), the window's reserve is given back and the allocation
// tried once more, and the draws stop at their next look at their cancel (MemoryReserve.h). Without
// a reserve to give, the program ends with the memory message and status 1, its temporary files
// removed.
void* GmpAllocate(std::size_t size) {
    void* block = GmpAllocationFailsForTest() ? nullptr : std::malloc(size);
    if (!block && SpendMemoryReserve()) {
        block = std::malloc(size);
    }
    if (!block) {
        ExitForLackOfMemory();
    }
    return block;
}

void* GmpReallocate(void* block, std::size_t, std::size_t size) {
    // A failed realloc leaves the block as it was, so that it can be tried again.
    void* moved = GmpAllocationFailsForTest() ? nullptr : std::realloc(block, size);
    if (!moved && SpendMemoryReserve()) {
        moved = std::realloc(block, size);
    }
    if (!moved) {
        ExitForLackOfMemory();
    }
    return moved;
}

void GmpFree(void* block, std::size_t) {
    std::free(block);
}

// Installed before main, as the engine is linked: every GMP number of the program is made
// with these.
[[maybe_unused]] const bool kGmpMemoryInstalled = [] {
    mp_set_memory_functions(GmpAllocate, GmpReallocate, GmpFree);
    return true;
}();

// Every number grows in ExactInteger's sources, and none past the bound (MemoryBound.h): it is
// refused before GMP is asked. The text turtle's steps are at most 2^1025 units (a double's
// range, TextTurtle), fewer than 2^64 of them are taken, and a piece is at most 2^64 times its
// children a level below: the depth limit keeps every picture's numbers below the bound.
static_assert(static_cast<std::size_t>(kTextDepthLimit) * 64 + 1025 + 64 < kMaxExactBits);

mpz_class ToMpz(std::int64_t value) {
    // mpz_class has no constructor from a 64-bit long long on every platform: go through the
    // two halves so that the conversion is exact everywhere.
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
    mpz_class result = static_cast<unsigned long>(magnitude >> 32);
    result <<= 32;
    result += static_cast<unsigned long>(magnitude & 0xFFFFFFFFu);
    return negative ? mpz_class(-result) : result;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ExactInteger& value) {
    return out << value.ToString();
}

std::string FormatSteps(const ExactInteger& units) {
    // thousandths = round(units * 1000 / 2^24), halves away from zero, in exact arithmetic.
    constexpr int kDecimals = 3;
    constexpr long kThousand = 1000;
    const mpz_class value =
        units.FitsInt64() ? ToMpz(units.ToInt64Saturated()) : mpz_class(units.ToString(), 10);
    const bool negative = value < 0;
    mpz_class magnitude = abs(value) * kThousand;
    const mpz_class half = mpz_class(1) << (kFixedPointBits - 1);
    mpz_class thousandths = (magnitude + half) >> kFixedPointBits;
    const std::string digits = thousandths.get_str(10);
    // At least one digit before the point; the text is built by appending, since GCC 12 at -O3
    // warns falsely about an overlap in std::string::insert here.
    const std::size_t width = static_cast<std::size_t>(kDecimals) + 1;
    std::string text;
    if (negative && thousandths != 0) {
        text += '-';
    }
    if (digits.size() < width) {
        text.append(width - digits.size(), '0');
    }
    text += digits;
    text.insert(text.end() - kDecimals, '.');
    return text;
}

}  // namespace zorvik::engine
