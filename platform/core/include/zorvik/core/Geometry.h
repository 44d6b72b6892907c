#pragma once

#include <cstdint>

// Points, sizes and rectangles of 32-bit integers, in whatever units their user says: logical
// units of the picture or device pixels.
struct CPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const CSize&, const CSize&) = default;
};

// A rectangle with right and bottom exclusive, as a client rectangle is.
struct CRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const CRect&, const CRect&) = default;
};

// A point of 64-bit integers: the turtle's logical position while it draws, which may leave the
// 32-bit range, and a device point before it is narrowed to the surface.
struct CPoint64 {
    std::int64_t x = 0;
    std::int64_t y = 0;
    constexpr CPoint64() = default;
    constexpr CPoint64(std::int64_t px, std::int64_t py) : x(px), y(py) {}
    constexpr CPoint64(CPoint p) : x(p.x), y(p.y) {}  // NOLINT: every 32-bit point is one
    friend bool operator==(const CPoint64&, const CPoint64&) = default;
};

// An inclusive logical rectangle of 64-bit integers (left <= right and top <= bottom when it is
// not empty), as the clip box of a device context.
struct CRect64 {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    friend bool operator==(const CRect64&, const CRect64&) = default;
};
