#include "zorvik/engine/FitPicture.h"

#include "NearestView.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/PictureMapping.h"

namespace {

// Rounds of centring and growing the scale; each round moves the picture by what the last one
// left over, so two or three suffice.
constexpr int kFitRounds = 12;

// The box's pixels on the area: left, right, top and bottom, inclusive.
struct PixelBox {
    std::int64_t left, right, top, bottom;
};

PixelBox MapBox(const PictureBox& box, std::int32_t scale, std::int32_t width,
                std::int32_t height) {
    CDC dc;
    MapPictureToArea(dc, scale, width, height);
    const CPoint64 a = dc.LPtoDP64({box.minX, box.minY});
    const CPoint64 b = dc.LPtoDP64({box.maxX, box.maxY});
    return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

std::int32_t Clamp32(long double value, bool& clamped) {
    if (std::isnan(value)) {
        clamped = true;
        return 0;
    }
    if (value > static_cast<long double>(INT32_MAX)) {
        clamped = true;
        return INT32_MAX;
    }
    if (value < static_cast<long double>(INT32_MIN)) {
        clamped = true;
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(std::llround(value));
}

long double ExactMiddle(const mpz_class& low, const mpz_class& high) {
    return (static_cast<long double>(low.get_d()) + static_cast<long double>(high.get_d())) / 2;
}

// The start point that centres the box whose pixels these are, beyond the fields maybe.
void CentringAim(const CLSystem& trial, const PictureBox& box, const PixelBox& pixels,
                 std::int32_t scale, std::int32_t width, std::int32_t height, long double& aimX,
                 long double& aimY) {
    if (box.beyond64) {
        // Its 64-bit pixels are saturated, and their middle says nothing: the exact middle.
        aimX = trial.m_x0 - ExactMiddle(box.exactMinX, box.exactMaxX);
        aimY = trial.m_y0 - ExactMiddle(box.exactMinY, box.exactMaxY);
        return;
    }
    // The pixel distance from the box's middle to the area's middle, in units.
    const std::int64_t shiftX = ((width - 1) - (pixels.left + pixels.right)) / 2;
    const std::int64_t shiftY = ((height - 1) - (pixels.top + pixels.bottom)) / 2;
    CDC dc;
    MapPictureToArea(dc, scale, width, height);
    const long double unitsX = static_cast<long double>(dc.GetWindowExt().cx) /
                               static_cast<long double>(dc.GetViewportExt().cx);
    const long double unitsY = static_cast<long double>(dc.GetWindowExt().cy) /
                               static_cast<long double>(dc.GetViewportExt().cy);
    aimX = trial.m_x0 + shiftX * unitsX;
    aimY = trial.m_y0 + shiftY * unitsY;
}

}  // namespace

// The bounds pass: exact, and cheap at any depth, since it applies whole expansions at once.
bool MeasurePictureBox(const CLSystem& picture, DrawContext& context, PictureBox& box) {
    return MeasurePicture(picture, context, box);
}

FitResult FitPictureToArea(const CLSystem& picture, std::int32_t width, std::int32_t height,
                           int margin, DrawContext& context) {
    FitResult result;
    if (width <= 0 || height <= 0) {
        return result;
    }
    if (width - 2 * margin < 2 || height - 2 * margin < 2 || margin < 0) {
        margin = 0;
    }
    CLSystem trial = picture;
    PictureBox box;
    if (!MeasurePictureBox(trial, context, box) || !box.hasPoints) {
        return result;
    }
    result.measured = true;
    const std::int32_t shorter = std::min(width, height);
    const std::int32_t roomX = width - 2 * margin;
    const std::int32_t roomY = height - 2 * margin;
    const int sign = picture.m_scale < 0 ? -1 : 1;

    bool clamped = false;
    // Whether the box's pixels span no more than the room at this scale; the spans shrink as
    // the scale grows.
    auto spanFits = [&](std::int32_t magnitude) {
        const PixelBox pixels = MapBox(box, sign * magnitude, width, height);
        return pixels.right - pixels.left <= roomX - 1 && pixels.bottom - pixels.top <= roomY - 1;
    };
    // The smallest scale whose span fits, so that the picture touches the margin.
    auto smallestFitting = [&](std::int32_t from) {
        if (!spanFits(INT32_MAX)) {
            return INT32_MAX;
        }
        std::int64_t low = from;  // low - 1 does not fit or is below 1
        std::int64_t high = INT32_MAX;
        while (low < high) {
            const std::int64_t middle = low + (high - low) / 2;
            if (spanFits(static_cast<std::int32_t>(middle))) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return static_cast<std::int32_t>(low);
    };
    std::int32_t magnitude = 0;
    if (box.minX == box.maxX && box.minY == box.maxY) {
        // One point fills nothing: it keeps its scale and is only centred.
        magnitude = picture.m_scale == 0
                        ? shorter
                        : (picture.m_scale == INT32_MIN ? INT32_MAX : std::abs(picture.m_scale));
    } else {
        magnitude = smallestFitting(1);
    }

    bool fits = false;
    long double aimX = trial.m_x0;  // the start point that centres the box, beyond 32 bits maybe
    long double aimY = trial.m_y0;
    for (int round = 0; round < kFitRounds; ++round) {
        const std::int32_t scale = sign * magnitude;
        const PixelBox pixels = MapBox(box, scale, width, height);
        const bool inside = pixels.left >= margin && pixels.right <= width - 1 - margin &&
                            pixels.top >= margin && pixels.bottom <= height - 1 - margin;
        CentringAim(trial, box, pixels, scale, width, height, aimX, aimY);
        const std::int32_t x0 = Clamp32(aimX, clamped);
        const std::int32_t y0 = Clamp32(aimY, clamped);
        if (x0 == trial.m_x0 && y0 == trial.m_y0) {
            if (inside || magnitude == INT32_MAX) {
                fits = inside;
                break;
            }
            // Centred but a pixel over at this place: the next scale up.
            magnitude = smallestFitting(magnitude + 1);
            if (!spanFits(magnitude)) {
                break;
            }
            continue;
        }
        // A step's end is truncated toward zero, so a picture moved to another place is not
        // always the same picture moved: its box is measured again where it now stands.
        trial.m_x0 = x0;
        trial.m_y0 = y0;
        if (!MeasurePictureBox(trial, context, box)) {
            result.measured = false;
            return result;
        }
        if (box.minX != box.maxX || box.minY != box.maxY) {
            magnitude = smallestFitting(1);
        }
    }
    // The fields cannot centre it: the nearest view that shows some of it, never an empty
    // window where one with ink is in reach (false: cancelled).
    result.measured = !clamped || std::isnan(aimX) || std::isnan(aimY) ||
                      zorvik::engine::MoveToNearestInk(
                          trial, {aimX, aimY, sign * magnitude, width, height, margin}, context);
    result.x0 = trial.m_x0;
    result.y0 = trial.m_y0;
    result.scale = sign * magnitude;
    result.fits = fits && !clamped;
    return result;
}
