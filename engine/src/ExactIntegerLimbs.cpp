// The values of ExactInteger: inline limbs while they fit 256 bits (two's complement in two
// 128-bit halves, GMP only when a result overflows; their doubles as GMP's mpz_get_d gives
// them), a GMP number on the heap beyond.
#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <new>

#include "ExactIntegerAccess.h"
#include "zorvik/engine/ExactInteger.h"
#include "zorvik/engine/MemoryBound.h"
#include "zorvik/engine/MemoryReserve.h"

namespace zorvik::engine {

namespace {

using Access = ExactIntegerAccess;

// No number is made past the bound of exact integers (MemoryBound.h): it is refused, as a
// failed allocation, before GMP is asked, and the number it would have replaced is unchanged.
void CheckBits(std::size_t bits) {
    if (bits > ExactBitsLimit()) {
        throw ExactBoundPassed();
    }
}

// The limbs' bits first (a load), the exact count only near the bound.
void CheckProductBits(const mpz_class& a, const mpz_class& b) {
    const std::size_t limbBits =
        (mpz_size(a.get_mpz_t()) + mpz_size(b.get_mpz_t())) * GMP_NUMB_BITS;
    if (limbBits > ExactBitsLimit()) {
        CheckBits(mpz_sizeinbase(a.get_mpz_t(), 2) + mpz_sizeinbase(b.get_mpz_t(), 2));
    }
}

// A sum has one bit more than its larger term at most: only terms near the bound need the sum
// made aside and looked at before it is kept.
bool SumMayPassTheBound(mpz_srcptr a, mpz_srcptr b) {
    return (std::max(mpz_size(a), mpz_size(b)) + 1) * GMP_NUMB_BITS > ExactBitsLimit();
}

void CheckSumBits(const mpz_class& made) {
    CheckBits(mpz_sizeinbase(made.get_mpz_t(), 2));
}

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
    // A decimal digit is less than 10/3 bits.
    CheckBits((text.size() - digitsFrom) / 3 * 10 + 10);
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

}  // namespace

double ExactInteger::WideToDouble() const {
    // Truncated toward zero beyond 64 bits: monotonic like the 64-bit path's rounding and
    // meeting it at 2^63, which is all the mapping onto a device needs. The inline limbs give
    // the double GMP's mpz_get_d gives, without building the GMP number.
    if (m_count == 0) {
        return BigValue()->value.get_d();
    }
    const Halves h = HalvesOf(m_limbs, m_count);
    return HalvesToDouble(h.low, h.high);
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
            return HalvesToDouble(r.low, r.high);
        }
    }
    // Past 256 bits: GMP, into a number kept for the thread (no allocation once it has grown).
    thread_local mpz_class sum;
    Access::View x;
    Access::View y;
    Access::View z;
    mpz_add(sum.get_mpz_t(), x.Of(a), y.Of(b));
    mpz_sub(sum.get_mpz_t(), sum.get_mpz_t(), z.Of(c));
    // As ToDouble of the value held: the nearest while it fits 64 bits, else truncated.
    if (mpz_fits_slong_p(sum.get_mpz_t()) != 0) {
        return static_cast<double>(mpz_get_si(sum.get_mpz_t()));
    }
    return mpz_get_d(sum.get_mpz_t());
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
    // GMP: in place when this number is on the heap already (GMP allows the operands to be the
    // result), else into a new number; the operands are read without copies.
    Access::View view;
    const mpz_srcptr b = view.Of(other);
    if (m_count == 0 && !SumMayPassTheBound(BigValue()->value.get_mpz_t(), b)) {
        const mpz_ptr result = BigValue()->value.get_mpz_t();
        if (subtract) {
            mpz_sub(result, result, b);
        } else {
            mpz_add(result, result, b);
        }
        Access::Normalise(*this);
        return *this;
    }
    Access::View mine;
    mpz_class result;
    if (subtract) {
        mpz_sub(result.get_mpz_t(), mine.Of(*this), b);
    } else {
        mpz_add(result.get_mpz_t(), mine.Of(*this), b);
    }
    CheckSumBits(result);
    Access::Set(*this, std::move(result));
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
    Access::View x;
    Access::View y;
    const int c = mpz_cmp(x.Of(a), y.Of(b));
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

}  // namespace zorvik::engine
