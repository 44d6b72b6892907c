#pragma once

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"

// Draws into a CRasterBitmap with the one-pixel black pen: lines are rasterised with the
// midpoint rule, the end point left out, clipped to the bitmap so that a line far outside costs
// no more than its visible part.
class CRasterTarget : public CDrawTarget {
public:
    explicit CRasterTarget(CRasterBitmap& bitmap, int logPixels = 96)
        : m_bitmap(bitmap), m_logPixels(logPixels) {}

    void DrawLine(CPoint from, CPoint to) override;
    // The whole line by the same rule, however far its ends lie (within 2^60 pixels).
    void DrawLine64(CPoint64 from, CPoint64 to) override;
    void DrawRectangle(const CRect& rect) override;
    bool GetDeviceBounds(CRect& bounds) const override;
    int GetLogPixelsX() const override { return m_logPixels; }
    int GetLogPixelsY() const override { return m_logPixels; }
    bool LeavesOutEndPoints() const override { return true; }
    CRasterTarget* DirectRasterTarget() override { return this; }

    CRasterBitmap& Bitmap() { return m_bitmap; }

private:
    bool Inside(CPoint64 p) const;
    void DrawInsideLine(CPoint from, CPoint to);

    CRasterBitmap& m_bitmap;
    int m_logPixels;
};
