#pragma once

#include <cstdint>

#include "zorvik/device/CDC.h"

// The device context of the vector exports. It keeps the mapping of a raster area of
// width by height pixels (a target that only reports those bounds, so the engine skips
// what lies outside them exactly as on the screen) and turns the turtle's segments into
// polylines: a segment that starts in the pixel where the last one ended continues its
// polyline, and a point whose pixel is that of the polyline's last point is left out. On the
// raster device a line between two points of one pixel draws nothing, so the polylines draw at
// that size exactly what the segments draw: the detail that falls inside one pixel of the grid
// collapses (the engine leaves out whole parts inside one pixel too, as on the screen) and the
// file's size follows what the grid can show, not the segment count.
// The screen whose pixels the vector files measure a pen in: a pen n wide is n of its pixels,
// as in the window.
constexpr int kScreenPixelsPerInch = 96;

// How far the lines of a pen lie right of and below the centre of the grid pixel their point
// maps to, in grid pixels, so that they cover whole the pixels the raster sets: its disc of an
// odd width is centred on that pixel, one of even width reaches one pixel further right and
// down than left and up, so those lines run along the pixels' corners.
double PenGridShift(const PenStyle& pen);

class CPathSinkDC : public CDC {
public:
    CPathSinkDC(int width, int height);
    ~CPathSinkDC() override = default;

    CPoint64 MoveTo(std::int64_t x, std::int64_t y) override;
    bool LineTo(std::int64_t x, std::int64_t y) override;
    // Skipping outside the area and the collapse inside one pixel, as on a raster device; the
    // lines come through LineTo.
    SegmentSinkInfo GetSegmentSinkInfo() const override;
    // A pen other than the one in use ends the polyline, so that each path has one pen.
    void SetPen(const PenStyle& pen) override;

protected:
    // A new polyline from `from` to `to`; then each further point of it. Logical units and
    // the device pixel it maps to (64 bits: a point far outside the area stays where it is).
    virtual void StartPolyline(CPoint64 fromLogical, CPoint64 fromDevice, CPoint64 toLogical,
                               CPoint64 toDevice) = 0;
    virtual void ContinuePolyline(CPoint64 logical, CPoint64 device) = 0;
    // The pen changes (GetPen is still the old one): the file ends the path it is writing.
    virtual void ChangePen(const PenStyle& pen) = 0;

    // A device point near enough to the area to be written as it is. The turtle may be anywhere
    // and its device points far beyond what a reader keeps (PDF readers hold about 32 bits,
    // cairo's fixed point 24), so a line with a point farther out is cut to the area first.
    static bool Near(CPoint64 p) {
        constexpr std::int64_t kNear = std::int64_t{1} << 22;
        return p.x > -kNear && p.x < kNear && p.y > -kNear && p.y < kNear;
    }
    // The part of the device line from a to b inside the area widened by `margin` pixels on
    // every side (Liang-Barsky), as its two ends; false when none of it is. A line across or
    // down keeps its other coordinate exactly, so it stays on the grid.
    struct ClippedLine {
        double x1, y1, x2, y2;
    };
    bool ClipToArea(CPoint64 a, CPoint64 b, double margin, ClippedLine& line) const;

private:
    class BoundsTarget : public CDrawTarget {
    public:
        BoundsTarget(int width, int height) : m_width(width), m_height(height) {}
        void DrawLine(CPoint, CPoint) override {}
        void DrawRectangle(const CRect&) override {}
        bool GetDeviceBounds(CRect& bounds) const override {
            bounds = {0, 0, m_width, m_height};
            return true;
        }

    private:
        int m_width;
        int m_height;
    };

    BoundsTarget m_bounds;
    bool m_attached = false;  // the current position lies in the pixel of the polyline's end
    CPoint64 m_endDevice;     // the device pixel of the polyline's last point
};
