#include "NearestView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/PictureMapping.h"

namespace zorvik::engine {

namespace {

// The searched area is drawn at most this many pixels across either way: beyond, one of its
// pixels stands for several of the window's, and the choice is as near as those allow.
constexpr std::int64_t kMostSearchPixels = 4096;
// Searches from where the last one landed, each drawing the picture as it stands there.
constexpr int kSearchRounds = 8;
// Pixels a landing is moved back toward where its search started when its ink missed the room.
constexpr int kNudges = 2;

// The room's distance from the area's edges: the margin, and at least the frame that the
// window and the exports draw around the picture, under which no ink can be seen.
int RoomInset(const ViewAim& aim) {
    return std::max(aim.margin, 1);
}

// Whole logical units of an axis: a closed interval, empty when low > high.
struct Span {
    long double low, high;
};

// The window's mapping: logical units per pixel on each axis, signed (y grows upward).
struct Units {
    long double perPixelX, perPixelY;
};

Units UnitsOf(const CDC& dc) {
    return {static_cast<long double>(dc.GetWindowExt().cx) / dc.GetViewportExt().cx,
            static_cast<long double>(dc.GetWindowExt().cy) / dc.GetViewportExt().cy};
}

// The logical span whose points land in the pixels first..last of an axis whose pixel p holds
// the points about origin + p * perPixel, (p - origin) * perPixel in either order.
Span LogicalOf(long double first, long double last, long double origin, long double perPixel) {
    const long double a = (first - origin) * perPixel;
    const long double b = (last - origin) * perPixel;
    return {std::min(a, b), std::max(a, b)};
}

// The value of [low, high] nearest to aim.
long double NearestIn(long double low, long double high, long double aim) {
    return std::clamp(aim, low, high);
}

bool DrawInto(const CLSystem& picture, CRasterBitmap& bitmap, CDC& dc, DrawContext& context) {
    bitmap.Fill(CRasterBitmap::kWhite);
    CRasterTarget target(bitmap);
    dc.SetTarget(&target);
    CLSystem copy = picture;
    const bool drawn = copy.Draw(dc, context).IsCompleted();
    dc.SetTarget(nullptr);
    return drawn;
}

// One search from where the picture stands: the start point nearest to the aim that brings an
// inked pixel into the room, or false when none does.
bool SearchOnce(const CLSystem& picture, const ViewAim& aim, DrawContext& context, std::int32_t& x0,
                std::int32_t& y0) {
    CDC window;
    MapPictureToArea(window, aim.scale, aim.width, aim.height);
    const Units units = UnitsOf(window);
    const CPoint origin = window.GetViewportOrg();
    // The room in logical units, and the moves of the start point the fields allow.
    const int inset = RoomInset(aim);
    const Span roomX = LogicalOf(inset, aim.width - 1 - inset, origin.x, units.perPixelX);
    const Span roomY = LogicalOf(inset, aim.height - 1 - inset, origin.y, units.perPixelY);
    const Span moveX{static_cast<long double>(INT32_MIN) - picture.m_x0,
                     static_cast<long double>(INT32_MAX) - picture.m_x0};
    const Span moveY{static_cast<long double>(INT32_MIN) - picture.m_y0,
                     static_cast<long double>(INT32_MAX) - picture.m_y0};
    // A point of the picture p comes into the room by a move m when p + m lies in it.
    const Span seenX{roomX.low - moveX.high, roomX.high - moveX.low};
    const Span seenY{roomY.low - moveY.high, roomY.high - moveY.low};
    const long double pixelsX = (seenX.high - seenX.low) / std::fabs(units.perPixelX);
    const long double pixelsY = (seenY.high - seenY.low) / std::fabs(units.perPixelY);
    const long double coarse =
        std::max(1.0L, std::ceil(std::max(pixelsX, pixelsY) / kMostSearchPixels));
    // The same mapping, coarse pixels coarse times the window's, placed over what can be seen.
    CDC search;
    search.SetMapMode(MM_ISOTROPIC);
    search.SetWindowExt(aim.scale, aim.scale);
    if (coarse == 1.0L) {
        search.SetViewportExt(window.GetViewportExt().cx, window.GetViewportExt().cy);
    } else {
        const auto side = static_cast<std::int32_t>(
            std::max(1.0L, std::abs(window.GetViewportExt().cx) / coarse));
        search.SetViewportExt(window.GetViewportExt().cx < 0 ? -side : side,
                              window.GetViewportExt().cy < 0 ? -side : side);
    }
    auto whole = [](long double v) { return static_cast<std::int64_t>(std::llround(v)); };
    const CPoint64 a = search.LPtoDP64({whole(seenX.low), whole(seenY.low)});
    const CPoint64 b = search.LPtoDP64({whole(seenX.high), whole(seenY.high)});
    const std::int64_t width = std::llabs(a.x - b.x) + 1;
    const std::int64_t height = std::llabs(a.y - b.y) + 1;
    if (width > 2 * kMostSearchPixels || height > 2 * kMostSearchPixels) {
        return false;  // a mapping of no use (a scale of a unit or two)
    }
    search.SetViewportOrg(static_cast<std::int32_t>(-std::min(a.x, b.x)),
                          static_cast<std::int32_t>(-std::min(a.y, b.y)));
    CRasterBitmap bitmap(static_cast<int>(width), static_cast<int>(height), 8);
    if (!DrawInto(picture, bitmap, search, context)) {
        return false;
    }
    const Units coarseUnits = UnitsOf(search);
    const CPoint searchOrigin = search.GetViewportOrg();
    const long double aimX = aim.x0 - picture.m_x0;
    const long double aimY = aim.y0 - picture.m_y0;
    long double best = std::numeric_limits<long double>::infinity();
    long double bestX = 0;
    long double bestY = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.Row(y);
        // The moves that bring this row's pixel centres into the room, nearest to the aim.
        const long double py = (y - searchOrigin.y) * coarseUnits.perPixelY;
        const long double lowY = std::max(roomY.low - py, moveY.low);
        const long double highY = std::min(roomY.high - py, moveY.high);
        if (lowY > highY) {
            continue;
        }
        const long double my = NearestIn(lowY, highY, aimY);
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (row[x] == CRasterBitmap::kWhite) {
                continue;
            }
            const long double px = (x - searchOrigin.x) * coarseUnits.perPixelX;
            const long double lowX = std::max(roomX.low - px, moveX.low);
            const long double highX = std::min(roomX.high - px, moveX.high);
            if (lowX > highX) {
                continue;
            }
            const long double mx = NearestIn(lowX, highX, aimX);
            const long double distance = (mx - aimX) * (mx - aimX) + (my - aimY) * (my - aimY);
            if (distance < best) {
                best = distance;
                bestX = mx;
                bestY = my;
            }
        }
    }
    if (best == std::numeric_limits<long double>::infinity()) {
        return false;
    }
    // The nearest whole units: half a unit is far below a pixel wherever the fields clamp.
    x0 = static_cast<std::int32_t>(
        std::clamp<long double>(std::round(picture.m_x0 + bestX), INT32_MIN, INT32_MAX));
    y0 = static_cast<std::int32_t>(
        std::clamp<long double>(std::round(picture.m_y0 + bestY), INT32_MIN, INT32_MAX));
    return true;
}

// One pixel of the area from v toward from (not past it), within the fields' range.
std::int32_t StepBack(std::int32_t v, std::int32_t from, std::int32_t scale, const ViewAim& aim) {
    const std::int64_t pixel =
        std::max<std::int64_t>(1, std::llabs(static_cast<std::int64_t>(scale)) /
                                      std::max(1, std::min(aim.width, aim.height)));
    const std::int64_t distance = static_cast<std::int64_t>(from) - v;
    const std::int64_t step = std::clamp(distance, -pixel, pixel);
    return static_cast<std::int32_t>(v + step);
}

}  // namespace

bool RoomShowsInk(const CLSystem& picture, const ViewAim& aim, DrawContext& context) {
    CDC dc;
    MapPictureToArea(dc, aim.scale, aim.width, aim.height);
    CRasterBitmap bitmap(aim.width, aim.height, 8);
    if (!DrawInto(picture, bitmap, dc, context)) {
        return false;
    }
    const int inset = RoomInset(aim);
    for (int y = inset; y < aim.height - inset; ++y) {
        const std::uint8_t* row = bitmap.Row(y);
        for (int x = inset; x < aim.width - inset; ++x) {
            if (row[x] != CRasterBitmap::kWhite) {
                return true;
            }
        }
    }
    return false;
}

bool MoveToNearestInk(CLSystem& picture, const ViewAim& aim, DrawContext& context) {
    // Draws of their own, so that the job's progress is left to its picture's draw; the tables
    // are the job's.
    DrawContext searching(context.Cache());
    searching.FollowCancelOf(context);
    auto distance = [&aim](const CLSystem& p) {
        const long double dx = p.m_x0 - aim.x0;
        const long double dy = p.m_y0 - aim.y0;
        return dx * dx + dy * dy;
    };
    CLSystem trial = picture;
    // The start point comes clamped to the range: no point of the range is nearer the aim.
    bool found = RoomShowsInk(trial, aim, searching);
    if (found || searching.CancelRequested()) {
        return !searching.CancelRequested();
    }
    CLSystem best = trial;
    for (int round = 0; round < kSearchRounds && !searching.CancelRequested(); ++round) {
        CLSystem next = trial;
        if (!SearchOnce(trial, aim, searching, next.m_x0, next.m_y0) ||
            (next.m_x0 == trial.m_x0 && next.m_y0 == trial.m_y0) ||
            (found && distance(next) >= distance(best))) {
            break;
        }
        // The picture where the search landed is the one to trust: it is drawn again there,
        // and where its ink missed the room by a pixel, a pixel back.
        const CLSystem from = trial;
        trial = next;
        bool shows = RoomShowsInk(trial, aim, searching);
        for (int nudge = 0; nudge < kNudges && !shows; ++nudge) {
            trial.m_x0 = StepBack(trial.m_x0, from.m_x0, aim.scale, aim);
            trial.m_y0 = StepBack(trial.m_y0, from.m_y0, aim.scale, aim);
            shows = RoomShowsInk(trial, aim, searching);
        }
        if (shows) {
            best = trial;
            found = true;
        } else if (found) {
            break;
        } else {
            trial = next;
        }
    }
    if (searching.CancelRequested()) {
        return false;
    }
    if (found) {
        picture.m_x0 = best.m_x0;
        picture.m_y0 = best.m_y0;
    }
    return true;
}

}  // namespace zorvik::engine
