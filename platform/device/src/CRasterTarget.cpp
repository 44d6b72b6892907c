#include "zorvik/device/CRasterTarget.h"

#include "WideArithmetic.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using zorvik::device::CeilDiv;
using zorvik::device::FloorDiv;
using zorvik::device::Wide;

// A line of n = max(|dx|, |dy|) pixels, the end point left out. Pixel i (0 <= i < n) lies i
// steps along the major axis from the start, and on the minor axis at the start plus
// floor((2 i d_minor + n) / (2 n)) in the minor direction: the midpoint rule. Because that
// position is a formula of i, the run of i whose major coordinate lies inside the bitmap is
// found by division and only that run is walked, with the usual incremental error term.
void CRasterTarget::DrawLine(CPoint from, CPoint to) {
    DrawLine64(from, to);
}

void CRasterTarget::SetWatcher(CRasterWatcher* watcher, int everyLines) {
    m_watcher = watcher;
    m_watchInterval = std::max(1, everyLines);
    m_linesUntilWatch = m_watchInterval;
}

void CRasterTarget::DrawLine64(CPoint64 from, CPoint64 to) {
    // Every line of a draw passes here, the engine's direct path included; a counter keeps the
    // cost of watching to one decrement a line.
    if (m_watcher != nullptr && --m_linesUntilWatch <= 0) {
        m_linesUntilWatch = m_watchInterval;
        m_watcher->LinesDrawn(m_bitmap);
    }
    // Beyond 2^60 the products below would leave 128 bits; no device point of the program's
    // mappings gets there (the device context limits them to that).
    constexpr std::int64_t kLimit = std::int64_t{1} << 60;
    from = {std::clamp(from.x, -kLimit, kLimit), std::clamp(from.y, -kLimit, kLimit)};
    to = {std::clamp(to.x, -kLimit, kLimit), std::clamp(to.y, -kLimit, kLimit)};
    // A band's offset moves both ends by the same whole number of rows, which moves every
    // pixel of the midpoint rule by that many rows and changes nothing else.
    from.y -= m_firstRow;
    to.y -= m_firstRow;
    if (Inside(from) && Inside(to)) {
        DrawInsideLine({static_cast<std::int32_t>(from.x), static_cast<std::int32_t>(from.y)},
                       {static_cast<std::int32_t>(to.x), static_cast<std::int32_t>(to.y)});
        return;
    }
    const Wide dx = static_cast<Wide>(to.x) - from.x;
    const Wide dy = static_cast<Wide>(to.y) - from.y;
    const Wide adx = dx < 0 ? -dx : dx;
    const Wide ady = dy < 0 ? -dy : dy;
    const Wide n = std::max(adx, ady);
    if (n == 0) {
        return;
    }
    const bool xMajor = adx >= ady;
    const Wide majorStart = xMajor ? from.x : from.y;
    const Wide minorStart = xMajor ? from.y : from.x;
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const Wide minorDelta = xMajor ? ady : adx;
    const Wide majorLimit = xMajor ? m_bitmap.Width() : m_bitmap.Height();
    const Wide minorLimit = xMajor ? m_bitmap.Height() : m_bitmap.Width();

    // i such that 0 <= majorStart + majorStep * i < majorLimit.
    Wide first = 0;
    Wide last = n - 1;
    if (majorStep > 0) {
        first = std::max(first, -majorStart);
        last = std::min(last, majorLimit - 1 - majorStart);
    } else {
        first = std::max(first, majorStart - (majorLimit - 1));
        last = std::min(last, majorStart);
    }
    // The minor coordinate only moves one way, so the same bound is found for it: offset(i) =
    // floor((2 i m + n) / (2 n)) with m = minorDelta must put the pixel inside the bitmap.
    if (minorDelta > 0) {
        // offset(i) >= k  <=>  2 i m + n >= 2 n k  <=>  i >= (2 n k - n) / (2 m)
        auto firstWithOffset = [&](Wide k) { return CeilDiv(2 * n * k - n, 2 * minorDelta); };
        Wide lowOffset, highOffset;  // offsets that keep the pixel inside
        if (minorStep > 0) {
            lowOffset = -minorStart;
            highOffset = minorLimit - 1 - minorStart;
        } else {
            lowOffset = minorStart - (minorLimit - 1);
            highOffset = minorStart;
        }
        if (highOffset < 0) {
            return;
        }
        if (lowOffset > 0) {
            first = std::max(first, firstWithOffset(lowOffset));
        }
        last = std::min(last, firstWithOffset(highOffset + 1) - 1);
    } else if (minorStart < 0 || minorStart >= minorLimit) {
        return;
    }
    if (first > last) {
        return;
    }

    // Walk from pixel `first`: offset and error term of the midpoint rule at that pixel.
    Wide numerator = 2 * first * minorDelta + n;
    Wide offset = FloorDiv(numerator, 2 * n);
    std::int64_t error = static_cast<std::int64_t>(numerator - offset * 2 * n);  // 0 <= e < 2n
    const std::int64_t twoN = static_cast<std::int64_t>(2 * n);
    const std::int64_t twoM = static_cast<std::int64_t>(2 * minorDelta);
    int major = static_cast<int>(majorStart + majorStep * first);
    int minor = static_cast<int>(minorStart + minorStep * offset);
    for (Wide i = first; i <= last; ++i) {
        if (xMajor) {
            m_bitmap.SetPixel(major, minor, CRasterBitmap::kBlack);
        } else {
            m_bitmap.SetPixel(minor, major, CRasterBitmap::kBlack);
        }
        major += majorStep;
        error += twoM;
        while (error >= twoN) {
            error -= twoN;
            minor += minorStep;
        }
    }
}

bool CRasterTarget::Inside(CPoint64 p) const {
    return p.x >= 0 && p.y >= 0 && p.x < m_bitmap.Width() && p.y < m_bitmap.Height();
}

// The same midpoint rule for a line whose two ends lie in the bitmap, so that every pixel does
// too: walked from pixel 0 with the error term, each pixel written once, in 64-bit arithmetic.
void CRasterTarget::DrawInsideLine(CPoint from, CPoint to) {
    const std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
    const std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const std::int64_t n = xMajor ? adx : ady;
    if (n == 0) {
        return;
    }
    const std::ptrdiff_t width = m_bitmap.Width();
    const std::ptrdiff_t stepX = dx < 0 ? -1 : 1;
    const std::ptrdiff_t stepY = dy < 0 ? -width : width;
    const std::ptrdiff_t majorStep = xMajor ? stepX : stepY;
    const std::ptrdiff_t minorStep = xMajor ? stepY : stepX;
    const std::int64_t twoN = 2 * n;
    const std::int64_t twoM = 2 * (xMajor ? ady : adx);
    std::uint8_t* pixels = m_bitmap.Row(0);
    std::ptrdiff_t index = from.y * width + from.x;
    std::int64_t error = n;  // pixel 0: numerator n, offset 0
    for (std::int64_t i = 0; i < n; ++i) {
        pixels[index] = CRasterBitmap::kBlack;
        index += majorStep;
        error += twoM;
        if (error >= twoN) {  // the minor delta is at most n: one step at a time
            error -= twoN;
            index += minorStep;
        }
    }
}

// The stock white brush fills the inside; the default pen outlines the edge, which is the
// outermost row and column of pixels of the rectangle (right and bottom exclusive).
void CRasterTarget::DrawRectangle(const CRect& deviceRect) {
    const std::int64_t shiftedTop = static_cast<std::int64_t>(deviceRect.top) - m_firstRow;
    const std::int64_t shiftedBottom = static_cast<std::int64_t>(deviceRect.bottom) - m_firstRow;
    if (shiftedBottom <= 0 || shiftedTop >= m_bitmap.Height()) {
        return;
    }
    // Clamped to one row beyond the band on each side: the edge rows keep their meaning.
    const CRect rect{
        deviceRect.left, static_cast<std::int32_t>(std::max<std::int64_t>(shiftedTop, -1)),
        deviceRect.right,
        static_cast<std::int32_t>(std::min<std::int64_t>(shiftedBottom, m_bitmap.Height() + 1))};
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, m_bitmap.Width());
    const int bottom = std::min(rect.bottom, m_bitmap.Height());
    if (left >= right) {
        return;
    }
    const auto span = static_cast<std::size_t>(right - left);
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* row = m_bitmap.Row(y);
        const bool edgeRow = y == rect.top || y == rect.bottom - 1;
        std::memset(row + left, edgeRow ? CRasterBitmap::kBlack : CRasterBitmap::kWhite, span);
        if (rect.left >= left && rect.left < right) {
            row[rect.left] = CRasterBitmap::kBlack;
        }
        if (rect.right - 1 >= left && rect.right - 1 < right) {
            row[rect.right - 1] = CRasterBitmap::kBlack;
        }
    }
}

bool CRasterTarget::GetDeviceBounds(CRect& bounds) const {
    bounds = {0, m_firstRow, m_bitmap.Width(), m_firstRow + m_bitmap.Height()};
    return true;
}
