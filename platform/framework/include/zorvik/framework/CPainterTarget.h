#pragma once

#include "zorvik/device/CDC.h"

class QPainter;

// A drawing target over a QPainter, for the printer and the print preview: the one-pixel black
// pen in the device's pixels, the device's own pixels per inch.
class CPainterTarget : public CDrawTarget {
public:
    explicit CPainterTarget(QPainter& painter);

    void DrawLine(CPoint from, CPoint to) override;
    void DrawRectangle(const CRect& rect) override;
    bool GetDeviceBounds(CRect& bounds) const override;
    int GetLogPixelsX() const override;
    int GetLogPixelsY() const override;

private:
    QPainter& m_painter;
};
