#pragma once

#include <cstdint>

class CDC;

// The mapping of a picture onto a drawing area of width by height pixels: isotropic, m_scale
// logical units across the shorter side, logical y upward, the logical origin at the centre
// (width / 2, height / 2 with integer division). The screen, the off-screen export and the
// headless renderer all map through this one function.
void MapPictureToArea(CDC& dc, std::int32_t scale, std::int32_t width, std::int32_t height);
