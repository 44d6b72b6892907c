#pragma once

#include <cstdint>

#include "zorvik/core/Geometry.h"

class CDC;

// The print and preview page's mapping, from the view window's client size in screen pixels
// (width, height) and the print device's pixels per inch: the size is taken to 0.01 mm by the
// device, w = cx * 0.0254 and h = cy * 0.0254 (72 for a value of 0 or below or over 3000),
// and the viewport is Vx = width * dpiX / w + 0.5, Vy = height * dpiY / h + 0.5, truncated.
// m_scale logical units span the viewport's shorter side; the origin is at its centre.
void MapPictureToPrinterPage(CDC& dc, std::int32_t scale, std::int32_t width, std::int32_t height);

// The page's mapping that fits the picture: the printable area of the device (its bounds, in
// device pixels) is the drawing area, so m_scale logical units span its shorter side, the
// logical origin at its centre, the same unit on both axes: the picture's square is as large as
// the page allows, centred, and never leaves it. False (nothing set) for a device without
// bounds.
bool MapPictureToPrintableArea(CDC& dc, std::int32_t scale);

// The viewport extent (Vx, Vy), both positive, that MapPictureToPrinterPage asks for, before
// the isotropic mode adjusts it to one unit on both axes.
CSize ComputePrintViewport(const CDC& dc, std::int32_t width, std::int32_t height);
