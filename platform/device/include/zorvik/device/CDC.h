#pragma once

#include <cstdint>

#include "zorvik/core/Geometry.h"
#include "zorvik/device/PenStyle.h"

// Mapping modes, device capabilities and clip-box results with the platform's numbers, since the
// program's drawing code is written against them.
enum MapMode : int { MM_TEXT = 1, MM_ISOTROPIC = 7 };
enum DeviceCap : int { LOGPIXELSX = 88, LOGPIXELSY = 90 };
enum ClipBoxResult : int { CLIP_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2 };

class CRasterTarget;

// The surface behind a device context. It works in device pixels only; the mapping from
// logical units lives in CDC. Every target draws solid lines, the end point of a line left
// out, with the pen of SetPen: the default one is black and one device pixel wide.
class CDrawTarget {
public:
    virtual ~CDrawTarget() = default;

    virtual void DrawLine(CPoint from, CPoint to) = 0;
    // A line whose device end points may lie beyond the 32-bit range (a turtle far outside the
    // picture, or a tiny scale). The default cuts the line, in 128-bit arithmetic, to the part
    // that lies within a square of 2^30 pixels about the origin and draws that with DrawLine;
    // a line within the 32-bit range is handed on unchanged. The raster target draws the
    // whole line exactly instead.
    virtual void DrawLine64(CPoint64 from, CPoint64 to);
    // The platform's Rectangle with the stock white brush: the inside filled white, the edge
    // outlined with the pen. Right and bottom are exclusive.
    virtual void DrawRectangle(const CRect& rect) = 0;
    // The device pixels that can be touched at all; false when the surface has no bounds.
    virtual bool GetDeviceBounds(CRect& bounds) const = 0;
    virtual int GetLogPixelsX() const { return 96; }
    virtual int GetLogPixelsY() const { return 96; }

    // True when a line's end point is left out, so that a line whose two ends fall into one
    // device pixel draws nothing at all: a draw may then leave out every part of the picture
    // that lies inside one pixel. A raster surface says so; a vector surface (the printer's
    // painter) does not, since it draws even a line of no length.
    virtual bool LeavesOutEndPoints() const { return false; }
    // The raster target behind this surface, for the draw's direct line path (the same
    // mapping and rasteriser as LineTo, without the virtual round trips); null for any other.
    virtual CRasterTarget* DirectRasterTarget() { return nullptr; }
    // The pen of the lines that follow. A target that draws only the default pen ignores it;
    // one whose lines grow wider may grow its GetDeviceBounds with them, so a draw that skips
    // what lies outside reads the clip box again after a change of pen.
    virtual void SetPen(const PenStyle& pen) { (void)pen; }
};

// What a draw may do on a device context beyond calling MoveTo and LineTo for every segment.
struct SegmentSinkInfo {
    // Segments and whole parts of the picture that lie outside the clip box (GetClipBox64) may
    // be left out, the turtle moved by what they would have moved it.
    bool maySkipInvisible = false;
    // Parts of the picture whose every point maps into one device pixel may be left out too.
    bool mayCollapseSubPixel = false;
    // Lines may be mapped and sent straight to this raster target.
    CRasterTarget* directRaster = nullptr;
    // Parts of the picture whose every pixel is already set to their pen's colour
    // (CRasterTarget::Covers on directRaster) may be left out: only an opaque raster, whose
    // pixels a line sets to its pen's byte whatever they held, allows it.
    bool mayLeaveOutCovered = false;
};

// A device context: the mapping state of the platform (mode, window extent, viewport extent
// and origin) over a drawing target. Logical coordinates become device pixels as the
// platform's isotropic mode makes them: the viewport extent is adjusted so that both axes share
// one unit, its signs kept, and device coordinates are rounded to nearest.
class CDC {
public:
    explicit CDC(CDrawTarget* target = nullptr) : m_target(target) {}
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    CDrawTarget* GetTarget() const { return m_target; }
    void SetTarget(CDrawTarget* target) { m_target = target; }

    int SetMapMode(int mode);
    int GetMapMode() const { return m_mapMode; }
    CSize SetWindowExt(std::int32_t cx, std::int32_t cy);
    CSize SetViewportExt(std::int32_t cx, std::int32_t cy);
    CPoint SetViewportOrg(std::int32_t x, std::int32_t y);
    CSize GetWindowExt() const { return m_windowExt; }
    CSize GetViewportExt() const { return m_viewportExt; }
    CPoint GetViewportOrg() const { return m_viewportOrg; }

    // Logical to device, rounded to nearest with halves toward +infinity. Results beyond the
    // 32-bit range saturate at its ends. A zero window extent maps nothing: such a mapping is
    // no valid mapping on the platform, and the draw calls below then draw nothing.
    CPoint LPtoDP(CPoint64 logical) const;
    // The same, saturated at the ends of the 64-bit range instead.
    CPoint64 LPtoDP64(CPoint64 logical) const;
    bool HasValidMapping() const;

    // The two line operations of the turtle, in logical coordinates of 64 bits: the turtle's
    // position may leave the 32-bit range. A line is mapped to the device without narrowing.
    virtual CPoint64 MoveTo(std::int64_t x, std::int64_t y);
    virtual bool LineTo(std::int64_t x, std::int64_t y);
    CPoint64 GetCurrentPosition() const { return m_current; }
    // The pen of the lines that follow (colour and width), handed to the target. Every device
    // context starts with the default pen.
    virtual void SetPen(const PenStyle& pen);
    const PenStyle& GetPen() const { return m_pen; }

    // What a draw may leave out on this device context and how it may reach the surface. The
    // plain device context allows skipping outside its clip box, the sub-pixel collapse when
    // its target leaves out end points, and the direct path to a raster target. A device
    // context that records or counts the calls it is sent must override this.
    virtual SegmentSinkInfo GetSegmentSinkInfo() const;

    // The logical rectangle of every logical point whose device point lies within the target's
    // bounds, exact for LPtoDP and inclusive at both ends: right and bottom are the last
    // logical units that reach the device. A segment whose two ends lie beyond one edge touches
    // no pixel. Empty (left > right or top > bottom) when no logical point reaches the device;
    // NULLREGION when the target has no bounds (everything may be seen) or there is no target.
    virtual int GetClipBox64(CRect64* logical) const;
    // The same box narrowed to 32 bits (each edge saturated at the ends of the range).
    int GetClipBox(CRect* logical) const;

    int GetDeviceCaps(int index) const;
    // A size in device units to 0.01 mm, by the device's pixels per inch, rounded to nearest
    // with halves away from zero.
    void DPtoHIMETRIC(CSize* size) const;

    // The platform's Rectangle with the stock white brush, in logical coordinates.
    bool Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

private:
    void FixIsotropicExtent();

    CDrawTarget* m_target = nullptr;
    int m_mapMode = MM_TEXT;
    CSize m_windowExt{1, 1};
    CSize m_viewportExt{1, 1};
    CPoint m_viewportOrg{0, 0};
    CPoint64 m_current{0, 0};  // logical units
    PenStyle m_pen;
};
