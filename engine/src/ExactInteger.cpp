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

// No exact number of the engine is larger than this: a product past it would pass the draw's
// memory bound by itself. It is refused as a failed allocation before GMP is asked.
constexpr std::size_t kMaxBits = std::size_t{8} * (kDrawMemoryBound / 4);

void CheckProductBits(const mpz_class& a, const mpz_class& b) {
    if (mpz_sizeinbase(a.get_mpz_t(), 2) + mpz_sizeinbase(b.get_mpz_t(), 2) > kMaxBits) {
        throw std::bad_alloc();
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

}  // namespace

// The inline limbs as GMP sees them, and back: the engine's sources only.
struct ExactIntegerAccess {
    using Limbs = std::array<std::uint64_t, ExactInteger::kInlineLimbs>;

    // The value sign-extended to all four limbs (not on the heap). Only a value in one limb
    // leaves the limbs above it unwritten (the 64-bit path); a wider one keeps all four.
    static Limbs Extended(const ExactInteger& v) {
        Limbs limbs;
        if (v.m_count == 1) {
            const auto fill = static_cast<std::uint64_t>(v.Small() >> 63);
            limbs = Limbs{v.m_limbs[0], fill, fill, fill};
        } else {
            std::memcpy(limbs.data(), v.m_limbs, sizeof v.m_limbs);
        }
        return limbs;
    }

    static bool Negative(const Limbs& limbs) {
        return static_cast<std::int64_t>(limbs[ExactInteger::kInlineLimbs - 1]) < 0;
    }

    static Limbs Negated(const Limbs& limbs) {
        const Limbs inverted{~limbs[0], ~limbs[1], ~limbs[2], ~limbs[3]};
        Limbs result = inverted;
        // Plus one: the carry runs up while a limb wraps to zero.
        for (int i = 0; i < ExactInteger::kInlineLimbs; ++i) {
            if (++result[i] != 0) {
                break;
            }
        }
        return result;
    }

    // The fewest limbs that hold the 256-bit two's complement value: a limb is needed while
    // the one above it is not the sign extension of it.
    static int CountOf(const Limbs& l) {
        const auto fill = [](std::uint64_t limb) {
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(limb) >> 63);
        };
        if (l[3] != fill(l[2])) {
            return 4;
        }
        if (l[2] != fill(l[1])) {
            return 3;
        }
        return l[1] != fill(l[0]) ? 2 : 1;
    }

    // Sets v to the 256-bit two's complement value in limbs, all four kept.
    static void SetInline(ExactInteger& v, const Limbs& limbs) {
        if (v.m_count == 0) {
            v.SetBig(nullptr);
        }
        std::memcpy(v.m_limbs, limbs.data(), sizeof v.m_limbs);
        v.m_count = CountOf(limbs);
    }

    static mpz_class ToMpz(const ExactInteger& v) {
        if (v.m_count == 0) {
            return v.BigValue()->value;
        }
        const Limbs limbs = Extended(v);
        const bool negative = Negative(limbs);
        const Limbs magnitude = negative ? Negated(limbs) : limbs;
        mpz_class result;
        mpz_import(result.get_mpz_t(), magnitude.size(), -1, sizeof(std::uint64_t), 0, 0,
                   magnitude.data());
        if (negative) {
            mpz_neg(result.get_mpz_t(), result.get_mpz_t());
        }
        return result;
    }

    // Sets v to value: inline when four limbs hold it, else on the heap.
    static void Set(ExactInteger& v, mpz_class value) {
        constexpr std::size_t kInlineBits = 64 * ExactInteger::kInlineLimbs;
        if (mpz_sizeinbase(value.get_mpz_t(), 2) <= kInlineBits) {
            Limbs limbs{};
            mpz_export(limbs.data(), nullptr, -1, sizeof(std::uint64_t), 0, 0, value.get_mpz_t());
            const bool negative = sgn(value) < 0;
            if (negative) {
                limbs = Negated(limbs);
            }
            // Zero, or the sign bit as the value's sign: two's complement holds it.
            if (sgn(value) == 0 || Negative(limbs) == negative) {
                SetInline(v, limbs);
                return;
            }
        }
        ExactInteger::Big* big = new ExactInteger::Big{std::move(value)};
        if (v.m_count == 0) {
            v.SetBig(big);
        } else {
            v.StoreBig(big);
            v.m_count = 0;
        }
    }
};

namespace {

using Access = ExactIntegerAccess;
// Two limbs at once: GCC and Clang add them with one carry.
__extension__ typedef unsigned __int128 TwoLimbs;

}  // namespace

ExactInteger::Big* ExactInteger::CopyBig(const Big& big) {
    return new Big(big);
}

void ExactInteger::SetBig(Big* big) {
    delete BigValue();
    StoreBig(big);
}

void ExactInteger::AssignSlowly(const ExactInteger& other) {
    if (other.m_count == 0) {
        Big* copy = CopyBig(*other.BigValue());
        if (m_count == 0) {
            SetBig(copy);
        } else {
            StoreBig(copy);
            m_count = 0;
        }
        return;
    }
    SetBig(nullptr);  // this one was on the heap
    CopyLimbs(other);
    m_count = other.m_count;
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
    Access::Set(result, mpz_class(rounded));  // exact: a double this large is whole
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
    ExactInteger result;
    Access::Set(result, mpz_class(text, 10));
    value = std::move(result);
    return true;
}

std::int64_t ExactInteger::ToInt64Saturated() const {
    if (m_count == 1) {
        return Small();
    }
    return Sign() < 0 ? std::numeric_limits<std::int64_t>::min()
                      : std::numeric_limits<std::int64_t>::max();
}

namespace {

// A value held inline as two 128-bit halves, read limb by limb (8-byte loads of 8-byte stores:
// no store forwarded in parts) and sign-extended from one limb.
struct Halves {
    TwoLimbs low;
    TwoLimbs high;
};

Halves HalvesOf(const std::uint64_t* limbs, int count) {
    if (count == 1) {
        const auto value = static_cast<std::int64_t>(limbs[0]);
        const auto fill = static_cast<std::uint64_t>(value >> 63);
        return Halves{(static_cast<TwoLimbs>(fill) << 64) | limbs[0],
                      (static_cast<TwoLimbs>(fill) << 64) | fill};
    }
    return Halves{(static_cast<TwoLimbs>(limbs[1]) << 64) | limbs[0],
                  (static_cast<TwoLimbs>(limbs[3]) << 64) | limbs[2]};
}

bool NegativeHigh(TwoLimbs high) {
    return (high >> 127) != 0;
}

// The double of a 256-bit value that does not fit 64 bits: truncated toward zero, as GMP's
// mpz_get_d gives it.
double HalvesToDouble(Halves m) {
    const bool negative = NegativeHigh(m.high);
    if (negative) {
        m.low = ~m.low + 1;
        m.high = ~m.high + (m.low == 0 ? 1 : 0);
    }
    // Not a value of 64 bits: its magnitude's bit length is at least 64. Its 64 highest bits, the
    // magnitude shifted down by `shift`:
    const auto bitLength = [](std::uint64_t limb, int base) {
        return base + 64 - std::countl_zero(limb);
    };
    const auto limb = [](TwoLimbs half, int upper) {
        return static_cast<std::uint64_t>(upper != 0 ? half >> 64 : half);
    };
    int length = 0;
    if (limb(m.high, 1) != 0) {
        length = bitLength(limb(m.high, 1), 192);
    } else if (limb(m.high, 0) != 0) {
        length = bitLength(limb(m.high, 0), 128);
    } else if (limb(m.low, 1) != 0) {
        length = bitLength(limb(m.low, 1), 64);
    } else {
        length = bitLength(limb(m.low, 0), 0);
    }
    const int shift = length - 64;
    std::uint64_t top = 0;
    if (shift >= 128) {
        top = static_cast<std::uint64_t>(m.high >> (shift - 128));
    } else if (shift == 0) {
        top = static_cast<std::uint64_t>(m.low);
    } else {
        top = static_cast<std::uint64_t>((m.low >> shift) | (m.high << (128 - shift)));
    }
    // Truncated to 53 bits.
    const std::uint64_t mantissa = top >> 11;
    const int exponent = shift + 11;
    // Exact: 53 bits times a power of two well inside the double's range.
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(1023 + exponent) << 52);
    const double result = static_cast<double>(mantissa) * scale;
    return negative ? -result : result;
}

}  // namespace

double ExactInteger::WideToDouble() const {
    // Truncated toward zero beyond 64 bits: monotonic like the 64-bit path's rounding and
    // meeting it at 2^63, which is all the mapping onto a device needs. The inline limbs give
    // the double GMP's mpz_get_d gives, without building the GMP number.
    if (m_count == 0) {
        return BigValue()->value.get_d();
    }
    return HalvesToDouble(HalvesOf(m_limbs, m_count));
}

double ExactInteger::SumToDoubleSlowly(const ExactInteger& a, const ExactInteger& b,
                                       const ExactInteger& c) {
    if (a.m_count != 0 && b.m_count != 0 && c.m_count != 0) {
        const Halves x = HalvesOf(a.m_limbs, a.m_count);
        const Halves y = HalvesOf(b.m_limbs, b.m_count);
        const Halves z = HalvesOf(c.m_limbs, c.m_count);
        Halves sum{x.low + y.low, 0};
        sum.high = x.high + y.high + (sum.low < x.low ? 1 : 0);
        const bool sumOverflows = NegativeHigh(x.high) == NegativeHigh(y.high) &&
                                  NegativeHigh(sum.high) != NegativeHigh(x.high);
        Halves r{sum.low - z.low, 0};
        r.high = sum.high - z.high - (sum.low < z.low ? 1 : 0);
        const bool differenceOverflows = NegativeHigh(sum.high) != NegativeHigh(z.high) &&
                                         NegativeHigh(r.high) != NegativeHigh(sum.high);
        if (!sumOverflows && !differenceOverflows) {
            // A result that fits 64 bits takes the nearest double, as a value held so does.
            const auto low = static_cast<std::int64_t>(static_cast<std::uint64_t>(r.low));
            const TwoLimbs fill = low < 0 ? ~TwoLimbs{0} : TwoLimbs{0};
            if (r.high == fill && (r.low >> 64) == (fill >> 64)) {
                return static_cast<double>(low);
            }
            return HalvesToDouble(r);
        }
    }
    ExactInteger sum = a;
    sum += b;
    sum -= c;
    return sum.ToDouble();
}

std::size_t ExactInteger::BigBytes() const {
    const mpz_srcptr value = BigValue()->value.get_mpz_t();
    return sizeof(Big) + static_cast<std::size_t>(value->_mp_alloc) * sizeof(mp_limb_t);
}

std::string ExactInteger::ToString() const {
    return m_count == 1 ? std::to_string(Small()) : Access::ToMpz(*this).get_str(10);
}

int ExactInteger::Sign() const {
    if (m_count == 0) {
        return sgn(BigValue()->value);
    }
    // Held in the fewest limbs: a value of two or more is not zero.
    const auto top = static_cast<std::int64_t>(m_limbs[m_count - 1]);
    if (m_count > 1) {
        return top < 0 ? -1 : 1;
    }
    return top < 0 ? -1 : (top > 0 ? 1 : 0);
}

ExactInteger& ExactInteger::AddSlowly(const ExactInteger& other, bool subtract) {
    if (m_count != 0 && other.m_count != 0) {
        // 256-bit two's complement; kept inline unless the result overflows (then GMP below).
        const Halves a = HalvesOf(m_limbs, m_count);
        const Halves b = HalvesOf(other.m_limbs, other.m_count);
        Halves r{};
        if (subtract) {
            r.low = a.low - b.low;
            r.high = a.high - b.high - (a.low < b.low ? 1 : 0);
        } else {
            r.low = a.low + b.low;
            r.high = a.high + b.high + (r.low < a.low ? 1 : 0);
        }
        // Signed overflow: operands of the signs that can overflow, and a result of the other.
        const bool aNegative = NegativeHigh(a.high);
        const bool sameSigns = aNegative == NegativeHigh(b.high);
        if (sameSigns != subtract && NegativeHigh(r.high) != aNegative) {
            // Overflowed: GMP below.
        } else {
            if (m_count == 0) {
                SetBig(nullptr);
            }
            const Access::Limbs limbs{
                static_cast<std::uint64_t>(r.low), static_cast<std::uint64_t>(r.low >> 64),
                static_cast<std::uint64_t>(r.high), static_cast<std::uint64_t>(r.high >> 64)};
            for (int i = 0; i < kInlineLimbs; ++i) {
                m_limbs[i] = limbs[i];
            }
            m_count = Access::CountOf(limbs);
            return *this;
        }
    }
    const mpz_class a = Access::ToMpz(*this);
    const mpz_class b = Access::ToMpz(other);
    Access::Set(*this, subtract ? mpz_class(a - b) : mpz_class(a + b));
    return *this;
}

ExactInteger ExactInteger::operator-() const {
    ExactInteger zero;
    zero -= *this;
    return zero;
}

ExactInteger& ExactInteger::operator*=(const ExactInteger& other) {
    if (m_count == 1 && other.m_count == 1) {
        std::int64_t product = 0;
        if (!__builtin_mul_overflow(Small(), other.Small(), &product)) {
            m_limbs[0] = static_cast<std::uint64_t>(product);
            return *this;
        }
    }
    const mpz_class a = Access::ToMpz(*this);
    const mpz_class b = Access::ToMpz(other);
    CheckProductBits(a, b);
    Access::Set(*this, a * b);
    return *this;
}

bool ExactInteger::EqualSlowly(const ExactInteger& a, const ExactInteger& b) {
    // The same count, not 1.
    if (a.m_count == 0) {
        return a.BigValue()->value == b.BigValue()->value;
    }
    return std::memcmp(a.m_limbs, b.m_limbs, sizeof(std::uint64_t) * a.m_count) == 0;
}

std::strong_ordering ExactInteger::CompareSlowly(const ExactInteger& a, const ExactInteger& b) {
    if (a.m_count != 0 && b.m_count != 0) {
        const Access::Limbs x = Access::Extended(a);
        const Access::Limbs y = Access::Extended(b);
        constexpr int kTop = kInlineLimbs - 1;
        if (x[kTop] != y[kTop]) {
            return static_cast<std::int64_t>(x[kTop]) <=> static_cast<std::int64_t>(y[kTop]);
        }
        for (int i = kTop - 1; i >= 0; --i) {
            if (x[i] != y[i]) {
                return x[i] <=> y[i];
            }
        }
        return std::strong_ordering::equal;
    }
    const int c = cmp(Access::ToMpz(a), Access::ToMpz(b));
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
