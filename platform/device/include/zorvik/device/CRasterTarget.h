#pragma once

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"

// Draws into a CRasterBitmap with the one-pixel black pen: lines are rasterised with the
// midpoint rule, the end point left out, clipped to the bitmap so that a line far outside costs
// no more than its visible part.
//
// The bitmap may stand for a band of rows of a taller device: firstRow is the device row of
// the bitmap's row 0. Device coordinates stay those of the whole device (the mapping and the
// clip box do not change), and every pixel lands where it would in a bitmap of the whole
// device, so a picture drawn band by band is the picture drawn at once, row for row.
class CRasterTarget : public CDrawTarget {
public:
    explicit CRasterTarget(CRasterBitmap& bitmap, int logPixels = 96, int firstRow = 0)
        : m_bitmap(bitmap), m_logPixels(logPixels), m_firstRow(firstRow) {}

    void DrawLine(CPoint from, CPoint to) override;
    void DrawRectangle(const CRect& rect) override;
    bool GetDeviceBounds(CRect& bounds) const override;
    int GetLogPixelsX() const override { return m_logPixels; }
    int GetLogPixelsY() const override { return m_logPixels; }

    CRasterBitmap& Bitmap() { return m_bitmap; }
    int FirstRow() const { return m_firstRow; }

private:
    bool Inside(std::int64_t x, std::int64_t y) const;
    // Both in the bitmap's own coordinates (the band's rows counted from 0).
    void DrawClippedLine(std::int64_t fromX, std::int64_t fromY, std::int64_t toX,
                         std::int64_t toY);
    void DrawInsideLine(CPoint from, CPoint to);

    CRasterBitmap& m_bitmap;
    int m_logPixels;
    int m_firstRow;  // device row of the bitmap's row 0
};
