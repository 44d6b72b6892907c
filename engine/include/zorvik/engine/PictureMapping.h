#pragma once

#include <cstdint>

#include "zorvik/core/Geometry.h"

class CDC;

// The mapping of a picture onto a drawing area of width by height pixels: isotropic, m_scale
// logical units across the shorter side, logical y upward, the logical origin at the centre
// (width / 2, height / 2 with integer division). The screen, the off-screen export and the
// headless renderer all map through this one function.
void MapPictureToArea(CDC& dc, std::int32_t scale, std::int32_t width, std::int32_t height);

// What a drag carries from one pointer move to the next: the part of the movement, in logical
// units, that the whole units of the start point could not take. Zero at the start of a drag.
struct DragCarry {
    double x = 0.0;
    double y = 0.0;
};

// The start point after the pointer moved by (dx, dy) pixels while dragging the picture on an
// area of width by height pixels at this scale. The start point's device pixel (as
// MapPictureToArea and the device context map it) moves by exactly (dx, dy) whenever a logical
// unit is at most one pixel (the scale at least the area's shorter side), so the point that was
// grabbed stays under the pointer; on a finer scale it moves to the nearest pixel that a whole
// unit reaches. The fraction of a unit left over is kept in carry for the next move, so that a
// slow drag of one pixel at a time moves as far as a fast one. Coordinates stay in the 32-bit
// range. A scale of zero maps nothing and moves nothing.
struct DragResult {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
};
DragResult DragStartPoint(std::int32_t x0, std::int32_t y0, std::int32_t scale, std::int32_t width,
                          std::int32_t height, std::int32_t dx, std::int32_t dy, DragCarry& carry);

// The zoom of the wheel and of Ctrl with plus or minus: each step multiplies or divides the
// picture's size on screen by this.
inline constexpr double kZoomFactor = 1.25;

// The scale one zoom step in (smaller: the picture grows) or out, by kZoomFactor and by at least
// one unit, its sign kept; the scale stays within 1 and the 32-bit range in size (a scale that
// cannot move further comes back unchanged, and so does zero, which maps nothing).
std::int32_t ZoomedScale(std::int32_t scale, bool zoomIn);

// The start point after the scale became newScale with the point of the picture under pixel
// (client-area pixels) kept there: the point stays in its pixel exactly, as a drag keeps the
// grabbed point, whenever a logical unit is at most a pixel at the new scale (finer scales: the
// nearest reachable pixel). The pixel of the area's centre zooms about the centre. Nothing
// moves when either mapping is no valid mapping.
DragResult ZoomStartPoint(std::int32_t x0, std::int32_t y0, std::int32_t scale,
                          std::int32_t newScale, std::int32_t width, std::int32_t height,
                          CPoint pixel);
