#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace zorvik::engine {

// A whole number of any size: a 64-bit integer while the value fits, a GMP integer when it does
// not. The text turtle's positions (in units of 2^-24 of a step) and the counts of segments
// and moves are kept in it, so that a picture is exact at any depth while the usual picture
// costs no allocation.
class ExactInteger {
public:
    ExactInteger() = default;
    ExactInteger(std::int64_t value) : m_small(value) {}  // NOLINT: a number is a number
    ExactInteger(const ExactInteger& other)
        : m_small(other.m_small), m_big(other.m_big ? CopyBig(*other.m_big) : nullptr) {}
    ExactInteger(ExactInteger&& other) noexcept : m_small(other.m_small), m_big(other.m_big) {
        other.m_big = nullptr;
    }
    ExactInteger& operator=(const ExactInteger& other) {
        if (this != &other) {
            m_small = other.m_small;
            if (m_big || other.m_big) {
                SetBig(other.m_big ? CopyBig(*other.m_big) : nullptr);
            }
        }
        return *this;
    }
    ExactInteger& operator=(ExactInteger&& other) noexcept {
        if (this != &other) {
            SetBig(other.m_big);
            m_small = other.m_small;
            other.m_big = nullptr;
        }
        return *this;
    }
    ~ExactInteger() {
        if (m_big) {
            SetBig(nullptr);
        }
    }

    // The nearest whole number to a finite double (halves away from zero); 0 for a NaN or an
    // infinity.
    static ExactInteger Rounded(double value);
    // A decimal written with an optional '-' and digits only; false (value untouched) when not.
    static bool Parse(const std::string& text, ExactInteger& value);

    bool FitsInt64() const { return !m_big; }
    // The value when FitsInt64(); otherwise saturated at the ends of the 64-bit range.
    std::int64_t ToInt64Saturated() const;
    // A double for mapping onto a device, never for the turtle's arithmetic: the nearest while
    // the value fits 64 bits, truncated toward zero beyond; monotonic either way.
    double ToDouble() const { return m_big ? BigToDouble() : static_cast<double>(m_small); }
    std::string ToString() const;
    int Sign() const;

    // The small path inline: the turtle adds a step per segment.
    ExactInteger& operator+=(const ExactInteger& other) {
        std::int64_t sum = 0;
        if (!m_big && !other.m_big && !__builtin_add_overflow(m_small, other.m_small, &sum)) {
            m_small = sum;
            return *this;
        }
        return AddSlowly(other);
    }
    ExactInteger& operator-=(const ExactInteger& other) {
        std::int64_t difference = 0;
        if (!m_big && !other.m_big &&
            !__builtin_sub_overflow(m_small, other.m_small, &difference)) {
            m_small = difference;
            return *this;
        }
        return SubtractSlowly(other);
    }
    friend ExactInteger operator+(ExactInteger a, const ExactInteger& b) { return a += b; }
    friend ExactInteger operator-(ExactInteger a, const ExactInteger& b) { return a -= b; }
    ExactInteger operator-() const;
    // Times a whole number (a count of repetitions).
    ExactInteger& operator*=(const ExactInteger& other);

    friend bool operator==(const ExactInteger& a, const ExactInteger& b) {
        // Both normalised: a value that fits is never held big.
        if (!a.m_big && !b.m_big) {
            return a.m_small == b.m_small;
        }
        return a.m_big && b.m_big && BigEqual(a, b);
    }
    friend std::strong_ordering operator<=>(const ExactInteger& a, const ExactInteger& b) {
        if (!a.m_big && !b.m_big) {
            return a.m_small <=> b.m_small;
        }
        return CompareSlowly(a, b);
    }

    // Writes the decimal (for logs and the tests' messages).
    friend std::ostream& operator<<(std::ostream& out, const ExactInteger& value);

    // Opaque: the GMP value lives only in the engine's sources.
    struct Big;

private:
    void Normalise();

    void SetBig(Big* big);
    static Big* CopyBig(const Big& big);
    ExactInteger& AddSlowly(const ExactInteger& other);
    ExactInteger& SubtractSlowly(const ExactInteger& other);
    double BigToDouble() const;
    static bool BigEqual(const ExactInteger& a, const ExactInteger& b);
    static std::strong_ordering CompareSlowly(const ExactInteger& a, const ExactInteger& b);

    std::int64_t m_small = 0;
    // Owned; set only when the value does not fit 64 bits. A plain pointer rather than a
    // unique_ptr, so that the small path's constructors stay inline with Big opaque.
    Big* m_big = nullptr;
};

// The text turtle's positions are whole numbers of units of 2^-24 of a step.
inline constexpr int kFixedPointBits = 24;
inline constexpr std::int64_t kUnitsPerStep = std::int64_t{1} << kFixedPointBits;

// A length in units of 2^-24 of a step written in steps with three decimals, rounded half away
// from zero, "-0.000" written "0.000": the figures of the renderer's --stats.
std::string FormatSteps(const ExactInteger& units);

}  // namespace zorvik::engine
