#include "zorvik/device/CRasterTarget.h"

#include "WideArithmetic.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using zorvik::device::CeilDiv;
using zorvik::device::FloorDiv;
using zorvik::device::Wide;

namespace {

// A line's walk along its major axis and where its minor axis starts, moves and ends, in the
// bitmap widened by the pen's reach.
struct LineRun {
    Wide n;
    Wide majorStart;
    int majorStep;
    Wide majorLimit;
    Wide minorStart;
    int minorStep;
    Wide minorDelta;
    Wide minorLimit;
};

// Narrows [first, last] to the pixels of the run that lie inside the bitmap; false when none do.
bool VisibleRun(const LineRun& run, Wide& first, Wide& last) {
    const Wide n = run.n;
    const Wide majorStart = run.majorStart;
    const Wide majorLimit = run.majorLimit;
    const Wide minorStart = run.minorStart;
    const Wide minorDelta = run.minorDelta;
    const Wide minorLimit = run.minorLimit;
    // i such that 0 <= majorStart + majorStep * i < majorLimit.
    if (run.majorStep > 0) {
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
        if (run.minorStep > 0) {
            lowOffset = -minorStart;
            highOffset = minorLimit - 1 - minorStart;
        } else {
            lowOffset = minorStart - (minorLimit - 1);
            highOffset = minorStart;
        }
        if (highOffset < 0) {
            return false;
        }
        if (lowOffset > 0) {
            first = std::max(first, firstWithOffset(lowOffset));
        }
        last = std::min(last, firstWithOffset(highOffset + 1) - 1);
    } else if (minorStart < 0 || minorStart >= minorLimit) {
        return false;
    }
    return first <= last;
}

}  // namespace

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
    if (m_reach == 0 && Inside(from) && Inside(to)) {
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
    // A wide pen's disc reaches into the bitmap from pixels up to m_reach beyond its edges:
    // the run is found for the bitmap widened by that much on every side.
    const Wide reach = m_reach;
    const Wide majorStart = (xMajor ? from.x : from.y) + reach;
    const Wide minorStart = (xMajor ? from.y : from.x) + reach;
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const Wide minorDelta = xMajor ? ady : adx;
    const Wide majorLimit = (xMajor ? m_bitmap.Width() : m_bitmap.Height()) + 2 * reach;
    const Wide minorLimit = (xMajor ? m_bitmap.Height() : m_bitmap.Width()) + 2 * reach;

    Wide first = 0;
    Wide last = n - 1;
    if (!VisibleRun(
            {n, majorStart, majorStep, majorLimit, minorStart, minorStep, minorDelta, minorLimit},
            first, last)) {
        return;
    }

    // Walk from pixel `first`: offset and error term of the midpoint rule at that pixel.
    Wide numerator = 2 * first * minorDelta + n;
    Wide offset = FloorDiv(numerator, 2 * n);
    std::int64_t error = static_cast<std::int64_t>(numerator - offset * 2 * n);  // 0 <= e < 2n
    const std::int64_t twoN = static_cast<std::int64_t>(2 * n);
    const std::int64_t twoM = static_cast<std::int64_t>(2 * minorDelta);
    int major = static_cast<int>(majorStart + majorStep * first - reach);
    int minor = static_cast<int>(minorStart + minorStep * offset - reach);
    // The pen is chosen once for the whole walk: the thin one sets pixels, a wide one discs.
    auto walk = [&](auto plot) {
        for (Wide i = first; i <= last; ++i) {
            if (xMajor) {
                plot(major, minor);
            } else {
                plot(minor, major);
            }
            major += majorStep;
            error += twoM;
            while (error >= twoN) {
                error -= twoN;
                minor += minorStep;
            }
        }
    };
    if (m_reach == 0) {
        const std::uint8_t colour = m_colour;
        walk([this, colour](int x, int y) { m_bitmap.SetPixel(x, y, colour); });
    } else {
        walk([this](int x, int y) { PlotDisc(x, y); });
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
    std::int64_t error = n;                // pixel 0: numerator n, offset 0
    const std::uint8_t colour = m_colour;  // held apart: a pixel's store could alias the member
    for (std::int64_t i = 0; i < n; ++i) {
        pixels[index] = colour;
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

bool CRasterTarget::Covers(CPoint64 a, CPoint64 b, const PenStyle& pen) const {
    std::uint8_t colour = 0;
    if (!InkByte(pen, colour)) {
        return false;  // a colour never given: no pixel holds its byte yet
    }
    return CoversWith(a, b, colour, ReachOf(pen));
}

bool CRasterTarget::CoversWith(CPoint64 a, CPoint64 b, std::uint8_t colour,
                               std::int64_t reach) const {
    return Unset(a, b, colour, reach).count == 0;
}

bool CRasterTarget::InkByte(const PenStyle& pen, std::uint8_t& colour) const {
    return m_bitmap.FindColourIndex({pen.red, pen.green, pen.blue}, colour);
}

CRasterTarget::UnsetPixels CRasterTarget::Unset(CPoint64 a, CPoint64 b, std::uint8_t colour,
                                                std::int64_t reach) const {
    // Clamped far outside first so that widening cannot overflow; the clamp keeps every pixel
    // of the bitmap on the side of a and b it was on.
    constexpr std::int64_t kLimit = std::int64_t{1} << 60;
    const auto clamp = [kLimit](std::int64_t v) { return std::clamp(v, -kLimit, kLimit); };
    const std::int64_t left = std::max<std::int64_t>(clamp(std::min(a.x, b.x)) - reach, 0);
    const std::int64_t right =
        std::min<std::int64_t>(clamp(std::max(a.x, b.x)) + reach, m_bitmap.Width() - 1);
    const std::int64_t top =
        std::max<std::int64_t>(clamp(std::min(a.y, b.y)) - reach - m_firstRow, 0);
    const std::int64_t bottom = std::min<std::int64_t>(
        clamp(std::max(a.y, b.y)) + reach - m_firstRow, m_bitmap.Height() - 1);
    UnsetPixels unset;
    if (left > right || top > bottom) {
        return unset;  // nothing of it reaches the bitmap's rows
    }
    if (right - left >= kMostCoveredSide || bottom - top >= kMostCoveredSide) {
        unset.count = 2;
        return unset;
    }
    for (std::int64_t y = top; y <= bottom; ++y) {
        const std::uint8_t* row = m_bitmap.Row(static_cast<int>(y));
        for (std::int64_t x = left; x <= right; ++x) {
            if (row[x] != colour) {
                if (++unset.count == 2) {
                    return unset;
                }
                unset.only = {x, y + m_firstRow};
            }
        }
    }
    return unset;
}

void CRasterTarget::SetInk(CPoint64 p, std::uint8_t colour) {
    // A pixel set for a line left out counts as that line for the watcher, so that a picture
    // drawn mostly this way still grows while it is drawn.
    if (m_watcher != nullptr && --m_linesUntilWatch <= 0) {
        m_linesUntilWatch = m_watchInterval;
        m_watcher->LinesDrawn(m_bitmap);
    }
    m_bitmap.SetPixel(static_cast<int>(p.x), static_cast<int>(p.y - m_firstRow), colour);
}

int CRasterTarget::ReachOf(const PenStyle& pen) const {
    const int width = PenDeviceWidth(pen, m_logPixels);
    const int low = -(width - 1) / 2;  // offsets low..low + width - 1 about the pixel
    return std::max(-low, low + width - 1);
}

bool CRasterTarget::GetDeviceBounds(CRect& bounds) const {
    bounds = {-m_reach, m_firstRow - m_reach, m_bitmap.Width() + m_reach,
              m_firstRow + m_bitmap.Height() + m_reach};
    return true;
}

void CRasterTarget::PlotDisc(int x, int y) {
    const int top = std::max(y - m_reach, 0);
    const int bottom = std::min(y + m_reach, m_bitmap.Height() - 1);
    for (int row = top; row <= bottom; ++row) {
        const DiscRow& span = m_disc[static_cast<std::size_t>(row - y + m_reach)];
        const int left = std::max(x + span.first, 0);
        const int right = std::min(x + span.last, m_bitmap.Width() - 1);
        if (left <= right) {
            std::memset(m_bitmap.Row(row) + left, m_colour,
                        static_cast<std::size_t>(right - left + 1));
        }
    }
}

int PenDeviceWidth(const PenStyle& pen, int logPixels) {
    constexpr int kScreenPixelsPerInch = 96;
    const std::int64_t extra = std::max<std::int64_t>(pen.width, 1) - 1;
    // Rounded to nearest. A disc costs its area at every pixel of a line, so the width is held
    // to what is still a line on any device the program draws on (over 10 inches at 96 dpi).
    constexpr std::int64_t kWidest = 1024;
    const std::int64_t pixels =
        1 + (extra * std::max(logPixels, 1) + kScreenPixelsPerInch / 2) / kScreenPixelsPerInch;
    return static_cast<int>(std::min(pixels, kWidest));
}

// The disc of a pen w pixels wide: the pixels whose centres lie within w / 2 of the centre of
// the w by w square about the line's pixel (its pixel and the next one right and below it when
// w is even), so that every width from 1 on is as wide across in every direction.
void CRasterTarget::SetPen(const PenStyle& pen) {
    m_colour = m_bitmap.ColourIndex({pen.red, pen.green, pen.blue});
    const int width = PenDeviceWidth(pen, m_logPixels);
    const int low = -(width - 1) / 2;  // offsets low..low + width - 1 about the pixel
    const int high = low + width - 1;
    m_reach = ReachOf(pen);
    m_disc.clear();
    if (m_reach == 0) {
        return;
    }
    // In doubled units the centre lies at low + high and the radius is width.
    const std::int64_t centre = low + high;
    const std::int64_t radius2 = std::int64_t{width} * width;
    for (int dy = -m_reach; dy <= m_reach; ++dy) {
        DiscRow span{1, 0};  // empty
        const std::int64_t ry = 2 * dy - centre;
        for (int dx = low; dx <= high; ++dx) {
            const std::int64_t rx = 2 * dx - centre;
            if (dy >= low && dy <= high && rx * rx + ry * ry <= radius2) {
                if (span.first > span.last) {
                    span.first = dx;
                }
                span.last = dx;
            }
        }
        m_disc.push_back(span);
    }
}
