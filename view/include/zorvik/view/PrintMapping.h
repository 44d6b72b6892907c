#pragma once

#include <cstdint>

class CDC;

// The print and preview page's mapping, from the view window's client size in screen pixels
// (width, height) and the print device's pixels per inch: the window's size is taken to
// 0.01 mm by the device, then to inches again (with 72 for a size of 0 or below or over 3000),
// and the viewport is the window's size in device pixels at that rate, rounded to nearest.
// m_scale logical units span the viewport's shorter side; the origin is at its centre.
void MapPictureToPrinterPage(CDC& dc, std::int32_t scale, std::int32_t width, std::int32_t height);
