#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>

namespace zorvik::engine {

// A whole number of any size: two's complement in up to four 64-bit limbs held inline while
// the value fits 256 bits, a GMP integer on the heap beyond. The text turtle's positions (in
// units of 2^-24 of a step) and the counts of segments and moves are kept in it, so that a
// picture is exact at any depth while pictures to depth ~140 (the snowflake's positions reach
// 2^182 at depth 100) cost no allocation.
class ExactInteger {
public:
    ExactInteger() : m_limbs{0, 0, 0, 0} {}
    ExactInteger(std::int64_t value)  // NOLINT: a number is a number
        : m_limbs{static_cast<std::uint64_t>(value), 0, 0, 0} {}
    ExactInteger(const ExactInteger& other) : m_count(other.m_count) {
        if (other.m_count == 0) {
            StoreBig(CopyBig(*other.BigValue()));
        } else {
            CopyLimbs(other);
        }
    }
    ExactInteger(ExactInteger&& other) noexcept : m_count(other.m_count) {
        CopyLimbs(other);  // the pointer too, when big
        other.m_count = 1;
    }
    ExactInteger& operator=(const ExactInteger& other) {
        if (this != &other) {
            if (m_count == 0 || other.m_count == 0) {
                AssignSlowly(other);
            } else {
                CopyLimbs(other);
                m_count = other.m_count;
            }
        }
        return *this;
    }
    ExactInteger& operator=(ExactInteger&& other) noexcept {
        if (this != &other) {
            if (m_count == 0) {
                SetBig(nullptr);
            }
            CopyLimbs(other);
            m_count = other.m_count;
            other.m_count = 1;
        }
        return *this;
    }
    ~ExactInteger() {
        if (m_count == 0) {
            SetBig(nullptr);
        }
    }

    // The nearest whole number to a finite double (halves away from zero); 0 for a NaN or an
    // infinity.
    static ExactInteger Rounded(double value);
    // A decimal written with an optional '-' and digits only; false (value untouched) when not.
    static bool Parse(const std::string& text, ExactInteger& value);

    bool FitsInt64() const { return m_count == 1; }
    // The value when FitsInt64(); otherwise saturated at the ends of the 64-bit range.
    std::int64_t ToInt64Saturated() const;
    // A double for mapping onto a device, never for the turtle's arithmetic: the nearest while
    // the value fits 64 bits, truncated toward zero beyond; monotonic either way.
    double ToDouble() const { return m_count == 1 ? static_cast<double>(Small()) : WideToDouble(); }
    // (a + b - c).ToDouble(), without making the numbers in between: the mapping of a point
    // given relative to another onto a device.
    static double SumToDouble(const ExactInteger& a, const ExactInteger& b, const ExactInteger& c) {
        std::int64_t sum = 0;
        std::int64_t result = 0;
        if (a.m_count == 1 && b.m_count == 1 && c.m_count == 1 &&
            !__builtin_add_overflow(a.Small(), b.Small(), &sum) &&
            !__builtin_sub_overflow(sum, c.Small(), &result)) {
            return static_cast<double>(result);
        }
        return SumToDoubleSlowly(a, b, c);
    }
    std::string ToString() const;
    int Sign() const;
    // Whether the value is held on the heap (beyond 256 bits): for the tests.
    bool OnHeap() const { return m_count == 0; }
    // The bytes the value holds on the heap besides its own (0 inline): for the bounds of the
    // tables that keep many.
    std::size_t HeapBytes() const { return m_count == 0 ? BigBytes() : 0; }

    // The 64-bit path inline: the turtle adds a step per segment.
    ExactInteger& operator+=(const ExactInteger& other) {
        std::int64_t sum = 0;
        if (m_count == 1 && other.m_count == 1 &&
            !__builtin_add_overflow(Small(), other.Small(), &sum)) {
            m_limbs[0] = static_cast<std::uint64_t>(sum);
            return *this;
        }
        return AddSlowly(other, false);
    }
    ExactInteger& operator-=(const ExactInteger& other) {
        std::int64_t difference = 0;
        if (m_count == 1 && other.m_count == 1 &&
            !__builtin_sub_overflow(Small(), other.Small(), &difference)) {
            m_limbs[0] = static_cast<std::uint64_t>(difference);
            return *this;
        }
        return AddSlowly(other, true);
    }
    friend ExactInteger operator+(ExactInteger a, const ExactInteger& b) { return a += b; }
    friend ExactInteger operator-(ExactInteger a, const ExactInteger& b) { return a -= b; }
    ExactInteger operator-() const;
    // Times a whole number (a count of repetitions).
    ExactInteger& operator*=(const ExactInteger& other);

    friend bool operator==(const ExactInteger& a, const ExactInteger& b) {
        // Both normalised: a value is held in the fewest limbs, and on the heap only when no
        // four hold it.
        if (a.m_count != b.m_count) {
            return false;
        }
        if (a.m_count == 1) {
            return a.m_limbs[0] == b.m_limbs[0];
        }
        return EqualSlowly(a, b);
    }
    friend std::strong_ordering operator<=>(const ExactInteger& a, const ExactInteger& b) {
        if (a.m_count == 1 && b.m_count == 1) {
            return a.Small() <=> b.Small();
        }
        return CompareSlowly(a, b);
    }

    // Writes the decimal (for logs and the tests' messages).
    friend std::ostream& operator<<(std::ostream& out, const ExactInteger& value);

    // Opaque: the GMP value lives only in the engine's sources.
    struct Big;
    static constexpr int kInlineLimbs = 4;

private:
    std::int64_t Small() const { return static_cast<std::int64_t>(m_limbs[0]); }
    // A value in one limb copies that limb alone: most values are, and the copy of one limb
    // just written is read back whole (no store forwarded in parts).
    void CopyLimbs(const ExactInteger& other) {
        if (other.m_count == 1) {
            m_limbs[0] = other.m_limbs[0];
        } else {
            std::memcpy(m_limbs, other.m_limbs, sizeof m_limbs);
        }
    }

    void SetBig(Big* big);
    static Big* CopyBig(const Big& big);
    void AssignSlowly(const ExactInteger& other);
    ExactInteger& AddSlowly(const ExactInteger& other, bool subtract);
    double WideToDouble() const;
    static double SumToDoubleSlowly(const ExactInteger& a, const ExactInteger& b,
                                    const ExactInteger& c);
    std::size_t BigBytes() const;
    static bool EqualSlowly(const ExactInteger& a, const ExactInteger& b);
    static std::strong_ordering CompareSlowly(const ExactInteger& a, const ExactInteger& b);
    friend struct ExactIntegerAccess;

    // The owned GMP value of a number on the heap, kept in the first limb's bytes.
    Big* BigValue() const {
        Big* big = nullptr;
        std::memcpy(&big, m_limbs, sizeof big);
        return big;
    }
    void StoreBig(Big* big) { std::memcpy(m_limbs, &big, sizeof big); }

    // m_count 1 to 4: the value in two's complement in m_limbs[0, m_count), the fewest limbs
    // that hold it (limbs past m_count are not read); 0: on the heap (BigValue).
    std::uint64_t m_limbs[kInlineLimbs];
    std::int32_t m_count = 1;
};

// The text turtle's positions are whole numbers of units of 2^-24 of a step.
inline constexpr int kFixedPointBits = 24;
inline constexpr std::int64_t kUnitsPerStep = std::int64_t{1} << kFixedPointBits;

// A length in units of 2^-24 of a step written in steps with three decimals, rounded half away
// from zero, "-0.000" written "0.000": the figures of the renderer's --stats.
std::string FormatSteps(const ExactInteger& units);

}  // namespace zorvik::engine
