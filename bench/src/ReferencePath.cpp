/*
 * Sends the reference's segments to QPainter in logical units, under a pen and transform set once
 * in the constructor.
 */
#include "ReferencePath.h"

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <algorithm>

ReferencePainter::ReferencePainter(QPainter& painter, int width, int height, std::int32_t scale)
    : m_painter(painter) {
    const double k = std::min(width, height) / static_cast<double>(scale);
    m_painter.setPen(QPen(Qt::black, 0));  // cosmetic: one device pixel
    // At 800 by 600 and scale 6000, k is 0.1 and (1000, 1000) lands on pixel (500, 200).
    m_painter.setTransform(QTransform(k, 0, 0, -k, width / 2, height / 2));
}

void ReferencePainter::Segment(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    m_painter.drawLine(QLineF(static_cast<double>(x0), static_cast<double>(y0),
                              static_cast<double>(x1), static_cast<double>(y1)));
}
