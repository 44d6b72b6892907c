#include "ReferencePath.h"

#include <QLine>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <algorithm>

ReferencePainter::ReferencePainter(QPainter& painter, int width, int height, std::int32_t scale)
    : m_painter(painter) {
    const double k = std::min(width, height) / static_cast<double>(scale);
    m_painter.setPen(QPen(Qt::black, 0));  // cosmetic: one device pixel
    m_painter.setTransform(QTransform(k, 0, 0, -k, width / 2, height / 2));
}

void ReferencePainter::Segment(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    m_painter.drawLine(QLine(x0, y0, x1, y1));
}
