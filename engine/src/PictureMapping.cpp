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

// One axis of a drag. unitsPerPixel carries the axis's direction: negative on y, whose pixels
// grow downward. The ideal coordinate moves by exactly the pointer's distance; the whole
// coordinate chosen is the nearest to it whose pixel is the start pixel moved by the pointer.
template <class PixelOf>
std::int32_t DragAxis(std::int32_t start, std::int32_t pixels, double unitsPerPixel,
                      PixelOf pixelOf, double& carry) {
    const double ideal =
        std::clamp(static_cast<double>(start) + carry + static_cast<double>(pixels) * unitsPerPixel,
                   kLowest, kHighest);
    std::int64_t chosen = Clamp32(std::llround(ideal));
    // Finer than a pixel a unit, whole units cannot reach every pixel: the unit nearest to the
    // ideal keeps the picture within half a unit of the pointer.
    if (std::fabs(unitsPerPixel) < 1.0) {
        carry = ideal - static_cast<double>(chosen);
        return static_cast<std::int32_t>(chosen);
    }
    const std::int64_t target = static_cast<std::int64_t>(pixelOf(start)) + pixels;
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
    carry = ideal - static_cast<double>(best);
    return static_cast<std::int32_t>(best);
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
