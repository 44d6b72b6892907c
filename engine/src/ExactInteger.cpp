#include "zorvik/engine/ExactInteger.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <ostream>

#include "zorvik/core/InterruptCleanup.h"
#include "zorvik/engine/MemoryBound.h"
#include "zorvik/engine/MemoryReserve.h"
#include "zorvik/engine/TextSystemError.h"

namespace zorvik::engine {

struct ExactInteger::Big {
    mpz_class value;
};

namespace {

// GMP's own allocation functions abort when the memory runs out, and an exception thrown
// through GMP leaves its numbers undefined. The products below are bounded before GMP makes
// them; where the memory runs out all the same (a small number when the rest of the program
// has taken the address space), the window's reserve is given back and the allocation tried
// once more, and the draws stop at their next look at their cancel (MemoryReserve.h). Without a
// reserve to give, the program ends with the memory message and status 1, its temporary files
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

// Every number grows here, and none past the bound (MemoryBound.h): it is refused before GMP
// is asked. The text turtle's steps are at most 2^1025 units (a double's range, TextTurtle),
// fewer than 2^64 of them are taken, and a piece is at most 2^64 times its children a level
// below: the depth limit keeps every picture's numbers below the bound.
static_assert(static_cast<std::size_t>(kTextDepthLimit) * 64 + 1025 + 64 < kMaxExactBits);

void CheckBits(std::size_t bits) {
    if (bits > ExactBitsLimit()) {
        throw ExactBoundPassed();
    }
}

// The bits of a number (64 for one that fits 64 bits).
std::size_t BitsOf(const ExactInteger::Big* big) {
    return big ? mpz_sizeinbase(big->value.get_mpz_t(), 2) : 64;
}
std::size_t LimbBitsOf(const ExactInteger::Big* big) {
    return big ? mpz_size(big->value.get_mpz_t()) * GMP_NUMB_BITS : 64;
}

// A sum or a difference is looked at once it is made, before it is kept: it has one bit more
// than its larger term at most, and every term was within the bound, so no larger number is
// ever made. The look costs a load and a comparison (counting the bits of the terms before
// every sum cost a text draw 4 % of its time).
[[gnu::always_inline]] inline void CheckSumBits(const mpz_class& made) {
    if (mpz_size(made.get_mpz_t()) * GMP_NUMB_BITS > ExactBitsLimit()) [[unlikely]] {
        CheckBits(mpz_sizeinbase(made.get_mpz_t(), 2));
    }
}

void CheckProductBits(const ExactInteger::Big* a, const ExactInteger::Big* b) {
    if (LimbBitsOf(a) + LimbBitsOf(b) > ExactBitsLimit()) {
        CheckBits(BitsOf(a) + BitsOf(b));
    }
}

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

mpz_class Value(std::int64_t small, const ExactInteger::Big* big) {
    return big ? big->value : ToMpz(small);
}

bool ValueFitsInt64(const mpz_class& value, std::int64_t& out) {
    if (mpz_size(value.get_mpz_t()) * GMP_NUMB_BITS > 64) {
        return false;  // at once, for the sums of large numbers: it pays for their bound's look
    }
    static const mpz_class kMin = ToMpz(std::numeric_limits<std::int64_t>::min());
    static const mpz_class kMax = ToMpz(std::numeric_limits<std::int64_t>::max());
    if (value < kMin || value > kMax) {
        return false;
    }
    const bool negative = value < 0;
    mpz_class magnitude = abs(value);
    const mpz_class high = magnitude >> 32;
    const mpz_class low = magnitude - (high << 32);
    const std::uint64_t bits = (static_cast<std::uint64_t>(high.get_ui()) << 32) | low.get_ui();
    out = negative ? static_cast<std::int64_t>(std::uint64_t{0} - bits)
                   : static_cast<std::int64_t>(bits);
    return true;
}

}  // namespace

ExactInteger::Big* ExactInteger::CopyBig(const Big& big) {
    return new Big(big);
}

void ExactInteger::SetBig(Big* big) {
    delete m_big;
    m_big = big;
}

void ExactInteger::Normalise() {
    if (m_big) {
        std::int64_t small = 0;
        if (ValueFitsInt64(m_big->value, small)) {
            m_small = small;
            SetBig(nullptr);
        }
    }
}

ExactInteger ExactInteger::Rounded(double value) {
    if (!std::isfinite(value)) {
        return ExactInteger();
    }
    const double rounded = std::round(value);  // halves away from zero
    constexpr double kTwo63 = 9223372036854775808.0;
    if (rounded >= -kTwo63 && rounded < kTwo63) {
        return ExactInteger(static_cast<std::int64_t>(rounded));
    }
    ExactInteger result;
    result.SetBig(new Big{mpz_class(rounded)});  // exact: a double this large is whole
    return result;
}

bool ExactInteger::Parse(const std::string& text, ExactInteger& value) {
    const std::size_t digitsFrom = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (text.size() == digitsFrom) {
        return false;
    }
    for (std::size_t i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    // A decimal digit is less than 10/3 bits.
    CheckBits((text.size() - digitsFrom) / 3 * 10 + 10);
    ExactInteger result;
    result.SetBig(new Big{mpz_class(text, 10)});
    result.Normalise();
    value = std::move(result);
    return true;
}

std::int64_t ExactInteger::ToInt64Saturated() const {
    if (!m_big) {
        return m_small;
    }
    return sgn(m_big->value) < 0 ? std::numeric_limits<std::int64_t>::min()
                                 : std::numeric_limits<std::int64_t>::max();
}

double ExactInteger::BigToDouble() const {
    // Truncated toward zero: monotonic like the small path's rounding and meeting it at 2^63,
    // which is all the mapping onto a device needs.
    return m_big->value.get_d();
}

std::string ExactInteger::ToString() const {
    return m_big ? m_big->value.get_str(10) : std::to_string(m_small);
}

int ExactInteger::Sign() const {
    if (m_big) {
        return sgn(m_big->value);
    }
    return m_small < 0 ? -1 : (m_small > 0 ? 1 : 0);
}

ExactInteger& ExactInteger::AddSlowly(const ExactInteger& other) {
    mpz_class sum = Value(m_small, m_big) + Value(other.m_small, other.m_big);
    CheckSumBits(sum);
    SetBig(new Big{std::move(sum)});
    Normalise();
    return *this;
}

ExactInteger& ExactInteger::SubtractSlowly(const ExactInteger& other) {
    mpz_class difference = Value(m_small, m_big) - Value(other.m_small, other.m_big);
    CheckSumBits(difference);
    SetBig(new Big{std::move(difference)});
    Normalise();
    return *this;
}

ExactInteger ExactInteger::operator-() const {
    ExactInteger zero;
    zero -= *this;
    return zero;
}

ExactInteger& ExactInteger::operator*=(const ExactInteger& other) {
    if (!m_big && !other.m_big) {
        std::int64_t product = 0;
        if (!__builtin_mul_overflow(m_small, other.m_small, &product)) {
            m_small = product;
            return *this;
        }
    }
    CheckProductBits(m_big, other.m_big);
    const mpz_class a = Value(m_small, m_big);
    const mpz_class b = Value(other.m_small, other.m_big);
    mpz_class product = a * b;
    SetBig(new Big{std::move(product)});
    Normalise();
    return *this;
}

bool ExactInteger::BigEqual(const ExactInteger& a, const ExactInteger& b) {
    return a.m_big->value == b.m_big->value;
}

std::strong_ordering ExactInteger::CompareSlowly(const ExactInteger& a, const ExactInteger& b) {
    const int c = cmp(Value(a.m_small, a.m_big), Value(b.m_small, b.m_big));
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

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
