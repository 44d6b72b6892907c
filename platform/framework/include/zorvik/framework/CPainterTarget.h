#pragma once

#include "zorvik/device/CDC.h"

class QPainter;

// A drawing target over a QPainter, for the printer and the print preview: the default pen is
// one device pixel wide and black; another pen draws in its colour, and wider than one as many
// device pixels as PenDeviceWidth gives at the device's own pixels per inch, with round ends as
// the raster's discs have.
class CPainterTarget : public CDrawTarget {
public:
    explicit CPainterTarget(QPainter& painter);

    void DrawLine(CPoint from, CPoint to) override;
    void DrawRectangle(const CRect& rect) override;
    bool GetDeviceBounds(CRect& bounds) const override;
    int GetLogPixelsX() const override;
    int GetLogPixelsY() const override;
    void SetPen(const PenStyle& pen) override;

private:
    QPainter& m_painter;
};
