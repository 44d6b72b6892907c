#pragma once

#include <cstdint>

#include "zorvik/core/Geometry.h"

// Mapping modes, device capabilities and clip-box results with the platform's numbers, since the
// program's drawing code is written against them.
enum MapMode : int { MM_TEXT = 1, MM_ISOTROPIC = 7 };
enum DeviceCap : int { LOGPIXELSX = 88, LOGPIXELSY = 90 };
enum ClipBoxResult : int { CLIP_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2 };

// The surface behind a device context. It works in device pixels only; the mapping from
// logical units lives in CDC. Every target draws with the one pen the program uses: solid,
// black, one pixel wide, the end point of a line left out.
class CDrawTarget {
public:
    virtual ~CDrawTarget() = default;

    virtual void DrawLine(CPoint from, CPoint to) = 0;
    // The platform's Rectangle with the stock white brush: the inside filled white, the edge
    // outlined with the pen. Right and bottom are exclusive.
    virtual void DrawRectangle(const CRect& rect) = 0;
    // The device pixels that can be touched at all; false when the surface has no bounds.
    virtual bool GetDeviceBounds(CRect& bounds) const = 0;
    virtual int GetLogPixelsX() const { return 96; }
    virtual int GetLogPixelsY() const { return 96; }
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
    CPoint LPtoDP(CPoint logical) const;
    bool HasValidMapping() const;

    // The two line operations of the turtle, in logical coordinates.
    virtual CPoint MoveTo(std::int32_t x, std::int32_t y);
    virtual bool LineTo(std::int32_t x, std::int32_t y);
    CPoint GetCurrentPosition() const { return m_current; }

    // The logical rectangle of every logical point whose device point lies within the target's
    // bounds, exact for LPtoDP and inclusive at both ends: right and bottom are the last
    // logical units that reach the device. A segment whose two ends lie beyond one edge touches
    // no pixel. Empty (left > right or top > bottom) when no logical point reaches the device;
    // NULLREGION when the target has no bounds (everything may be seen) or there is no target.
    virtual int GetClipBox(CRect* logical) const;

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
    CPoint m_current{0, 0};  // logical units
};
