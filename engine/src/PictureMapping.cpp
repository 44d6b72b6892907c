#include "zorvik/engine/PictureMapping.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "zorvik/core/Int32Math.h"
#include "zorvik/device/CDC.h"

void MapPictureToArea(CDC& dc, std::int32_t scale, std::int32_t width, std::int32_t height) {
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(scale, scale);
    // The y extent is top - bottom of the area: the negative height, so logical y grows upward.
    dc.SetViewportExt(width, zorvik::WrapSub(0, height));
    dc.SetViewportOrg(width / 2, height / 2);
}

namespace {

constexpr double kLowest = static_cast<double>(INT32_MIN);
constexpr double kHighest = static_cast<double>(INT32_MAX);
// llround of a value next to a pixel's edge lands at most one unit off it; a few more steps
// find the nearest pixel on a scale where one unit covers several pixels.
constexpr int kMostSteps = 4;

std::int64_t Clamp32(std::int64_t value) {
    return std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX);
}

// The whole coordinate nearest to ideal whose pixel (pixelOf) is target. unitsPerPixel carries
// the axis's direction: negative on y, whose pixels grow downward. Finer than a pixel a unit,
// whole units cannot reach every pixel: the unit nearest to ideal keeps the picture within half
// a unit of the pointer.
template <class PixelOf>
std::int64_t NearestReaching(double ideal, std::int64_t target, double unitsPerPixel,
                             PixelOf pixelOf) {
    std::int64_t chosen = Clamp32(std::llround(std::clamp(ideal, kLowest, kHighest)));
    if (std::fabs(unitsPerPixel) < 1.0) {
        return chosen;
    }
    const std::int64_t direction = unitsPerPixel > 0 ? 1 : -1;
    std::int64_t best = chosen;
    std::int64_t bestMiss = std::llabs(pixelOf(chosen) - target);
    for (int step = 0; step < kMostSteps && bestMiss != 0; ++step) {
        const std::int64_t miss = pixelOf(chosen) - target;
        chosen = Clamp32(chosen + (miss < 0 ? direction : -direction));
        const std::int64_t now = std::llabs(pixelOf(chosen) - target);
        if (now < bestMiss) {
            best = chosen;
            bestMiss = now;
        } else if (now > bestMiss) {
            break;
        }
    }
    return best;
}

// One axis of a drag. The ideal coordinate moves by exactly the pointer's distance; the whole
// coordinate chosen is the nearest to it whose pixel is the start pixel moved by the pointer.
template <class PixelOf>
std::int32_t DragAxis(std::int32_t start, std::int32_t pixels, double unitsPerPixel,
                      PixelOf pixelOf, double& carry) {
    const double ideal =
        std::clamp(static_cast<double>(start) + carry + static_cast<double>(pixels) * unitsPerPixel,
                   kLowest, kHighest);
    const std::int64_t target = static_cast<std::int64_t>(pixelOf(start)) + pixels;
    const std::int64_t best = NearestReaching(ideal, target, unitsPerPixel, pixelOf);
    carry = ideal - static_cast<double>(best);
    return static_cast<std::int32_t>(best);
}

// One axis of a zoom about a pixel. The grabbed point is the whole logical coordinate nearest
// to the pixel's centre under the old mapping; it keeps its place in the picture (its distance
// from the start point), and the new start point is the one that maps it to the same pixel
// under the new mapping, as near as whole units allow to where it keeps its place inside the
// pixel.
template <class PixelBefore, class PixelAfter>
std::int32_t ZoomAxis(std::int32_t start, std::int32_t pixel, std::int32_t origin,
                      double unitsBefore, double unitsAfter, PixelBefore pixelBefore,
                      PixelAfter pixelAfter) {
    const std::int64_t grabbed = Clamp32(std::llround(
        std::clamp(static_cast<double>(pixel - origin) * unitsBefore, kLowest, kHighest)));
    const std::int64_t offset = grabbed - start;  // the grabbed point's place in the picture
    const std::int64_t target = pixelBefore(grabbed);
    const double ideal =
        static_cast<double>(grabbed) * (unitsAfter / unitsBefore) - static_cast<double>(offset);
    auto pixelOfStart = [&pixelAfter, offset](std::int64_t x) { return pixelAfter(x + offset); };
    return static_cast<std::int32_t>(NearestReaching(ideal, target, unitsAfter, pixelOfStart));
}

}  // namespace

DragResult DragStartPoint(std::int32_t x0, std::int32_t y0, std::int32_t scale, std::int32_t width,
                          std::int32_t height, std::int32_t dx, std::int32_t dy, DragCarry& carry) {
    CDC dc;
    MapPictureToArea(dc, scale, width, height);
    const CSize window = dc.GetWindowExt();
    const CSize viewport = dc.GetViewportExt();
    if (!dc.HasValidMapping() || viewport.cx == 0 || viewport.cy == 0) {
        return {x0, y0};
    }
    auto pixelX = [&dc](std::int64_t x) -> std::int64_t {
        return dc.LPtoDP({static_cast<std::int32_t>(x), 0}).x;
    };
    auto pixelY = [&dc](std::int64_t y) -> std::int64_t {
        return dc.LPtoDP({0, static_cast<std::int32_t>(y)}).y;
    };
    const double unitsX = static_cast<double>(window.cx) / static_cast<double>(viewport.cx);
    const double unitsY = static_cast<double>(window.cy) / static_cast<double>(viewport.cy);
    return {DragAxis(x0, dx, unitsX, pixelX, carry.x), DragAxis(y0, dy, unitsY, pixelY, carry.y)};
}

DragResult ZoomStartPoint(std::int32_t x0, std::int32_t y0, std::int32_t scale,
                          std::int32_t newScale, std::int32_t width, std::int32_t height,
                          CPoint pixel) {
    CDC before;
    MapPictureToArea(before, scale, width, height);
    CDC after;
    MapPictureToArea(after, newScale, width, height);
    const CSize viewport = before.GetViewportExt();
    if (!before.HasValidMapping() || !after.HasValidMapping() || viewport.cx == 0 ||
        viewport.cy == 0 || after.GetViewportExt() != viewport) {
        return {x0, y0};
    }
    auto pixelX = [](const CDC& dc) {
        return [&dc](std::int64_t x) -> std::int64_t { return dc.LPtoDP({x, 0}).x; };
    };
    auto pixelY = [](const CDC& dc) {
        return [&dc](std::int64_t y) -> std::int64_t { return dc.LPtoDP({0, y}).y; };
    };
    auto units = [](const CDC& dc, bool x) {
        return x ? static_cast<double>(dc.GetWindowExt().cx) / dc.GetViewportExt().cx
                 : static_cast<double>(dc.GetWindowExt().cy) / dc.GetViewportExt().cy;
    };
    const CPoint origin = before.GetViewportOrg();
    return {ZoomAxis(x0, pixel.x, origin.x, units(before, true), units(after, true), pixelX(before),
                     pixelX(after)),
            ZoomAxis(y0, pixel.y, origin.y, units(before, false), units(after, false),
                     pixelY(before), pixelY(after))};
}

std::int32_t ZoomedScale(std::int32_t scale, bool zoomIn) {
    if (scale == 0) {
        return scale;
    }
    const double magnitude = std::fabs(static_cast<double>(scale));
    // At least one unit each way, so that a small scale still moves; never past the range.
    double next =
        zoomIn ? std::round(magnitude / kZoomFactor) : std::round(magnitude * kZoomFactor);
    next = zoomIn ? std::min(next, magnitude - 1.0) : std::max(next, magnitude + 1.0);
    next = std::clamp(next, 1.0, kHighest);
    return static_cast<std::int32_t>(scale < 0 ? -next : next);
}
