/*
 * Sets a device context's mapping so that a box in logical units lies centred in a pixel area,
 * inside a margin and with y pointing up.
 */
#include "zorvik/export/PictureFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zorvik/device/CDC.h"

void MapBoxToArea(CDC& dc, const PictureBox& box, int width, int height, int margin) {
    const double roomX = std::max(1, width - 2 * margin);
    const double roomY = std::max(1, height - 2 * margin);
    const double spanX = static_cast<double>(box.maxX) - static_cast<double>(box.minX);
    const double spanY = static_cast<double>(box.maxY) - static_cast<double>(box.minY);
    const double shorter = std::min(width, height);
    // Logical units across the area's shorter side, so that the box fits both ways.
    double scale = std::max({spanX * shorter / roomX, spanY * shorter / roomY, shorter});
    // Rounded up so that the box does not outgrow its room: a 1000 by 1000 box in 800 by 600
    // pixels with margin 20 needs 1000 * 600 / 560 = 1071.4, hence 1072.
    scale =
        std::min(std::ceil(scale), static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    const auto window = static_cast<std::int32_t>(scale);
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(window, window);
    dc.SetViewportExt(width, -height);
    // Read back because isotropic mode may shrink the extent to keep units square.
    const double unit = std::fabs(static_cast<double>(dc.GetViewportExt().cx)) / window;
    const double centreX = (static_cast<double>(box.minX) + static_cast<double>(box.maxX)) / 2;
    const double centreY = (static_cast<double>(box.minY) + static_cast<double>(box.maxY)) / 2;
    auto clamp = [](double v) {
        return static_cast<std::int32_t>(std::clamp(std::round(v), -2.0e9, 2.0e9));
    };
    // Y adds where x subtracts because the viewport's y extent is negative.
    dc.SetViewportOrg(clamp(width / 2.0 - centreX * unit), clamp(height / 2.0 + centreY * unit));
}
