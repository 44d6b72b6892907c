#include "zorvik/export/PictureFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"

namespace {

// Collects the box of every point of a draw; no clip box, so every segment comes.
class BoxDC : public CDC {
public:
    CPoint64 MoveTo(std::int64_t x, std::int64_t y) override {
        Include(x, y);
        return CDC::MoveTo(x, y);
    }
    bool LineTo(std::int64_t x, std::int64_t y) override {
        Include(x, y);
        return CDC::LineTo(x, y);
    }
    // Nothing may be left out: every point counts.
    SegmentSinkInfo GetSegmentSinkInfo() const override { return {}; }
    std::optional<PictureBox> box;

private:
    void Include(std::int64_t x, std::int64_t y) {
        if (!box) {
            box = PictureBox{x, y, x, y};
            return;
        }
        box->left = std::min(box->left, x);
        box->right = std::max(box->right, x);
        box->bottom = std::min(box->bottom, y);
        box->top = std::max(box->top, y);
    }
};

}  // namespace

std::optional<PictureBox> MeasurePictureBox(CLSystem& picture) {
    BoxDC dc;
    picture.Draw(dc);
    return dc.box;
}

void MapBoxToArea(CDC& dc, const PictureBox& box, int width, int height, int margin) {
    const double roomX = std::max(1, width - 2 * margin);
    const double roomY = std::max(1, height - 2 * margin);
    const double spanX = static_cast<double>(box.right - box.left);
    const double spanY = static_cast<double>(box.top - box.bottom);
    const double shorter = std::min(width, height);
    // Logical units across the area's shorter side, so that the box fits both ways.
    double scale = std::max({spanX * shorter / roomX, spanY * shorter / roomY, shorter});
    scale =
        std::min(std::ceil(scale), static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    const auto window = static_cast<std::int32_t>(scale);
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(window, window);
    dc.SetViewportExt(width, -height);
    const double unit = std::fabs(static_cast<double>(dc.GetViewportExt().cx)) / window;
    const double centreX = (static_cast<double>(box.left) + static_cast<double>(box.right)) / 2;
    const double centreY = (static_cast<double>(box.bottom) + static_cast<double>(box.top)) / 2;
    auto clamp = [](double v) {
        return static_cast<std::int32_t>(std::clamp(std::round(v), -2.0e9, 2.0e9));
    };
    dc.SetViewportOrg(clamp(width / 2.0 - centreX * unit), clamp(height / 2.0 + centreY * unit));
}

int FitMargin(int width, int height) {
    return std::max(1, std::min(width, height) / 50);
}
