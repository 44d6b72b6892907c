/*
 * Draws lines and rectangles through a QPainter that belongs to the caller, who must keep it alive
 * as long as this object. The constructor sets a thin black pen and a white fill, and SetPen later
 * replaces the pen alone, with a width worked out from the device's resolution.
 */
#include "zorvik/framework/CPainterTarget.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include "zorvik/device/CRasterTarget.h"

CPainterTarget::CPainterTarget(QPainter& painter) : m_painter(painter) {
    // A cosmetic pen is one device pixel wide whatever the transformation.
    QPen pen(Qt::black);
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::white);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void CPainterTarget::DrawLine(CPoint from, CPoint to) {
    m_painter.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void CPainterTarget::DrawRectangle(const CRect& rect) {
    m_painter.drawRect(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)));
}

bool CPainterTarget::GetDeviceBounds(CRect& bounds) const {
    const QPaintDevice* device = m_painter.device();
    // A painter that is not active has no device; the caller's bounds are then left as they were.
    if (!device) {
        return false;
    }
    bounds = CRect{0, 0, device->width(), device->height()};
    return true;
}

int CPainterTarget::GetLogPixelsX() const {
    const QPaintDevice* device = m_painter.device();
    return device ? device->logicalDpiX() : 96;
}

int CPainterTarget::GetLogPixelsY() const {
    const QPaintDevice* device = m_painter.device();
    return device ? device->logicalDpiY() : 96;
}

void CPainterTarget::SetPen(const PenStyle& style) {
    QPen pen(QColor(style.red, style.green, style.blue));
    // The horizontal resolution sets the width for lines in every direction. A result of 3 gives a
    // round-ended pen that scales with the painter's transformation, unlike the cosmetic one.
    const int width = PenDeviceWidth(style, GetLogPixelsX());
    if (width <= 1) {
        pen.setWidth(0);  // cosmetic: one device pixel, as the default pen
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setWidth(width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    m_painter.setPen(pen);
}
