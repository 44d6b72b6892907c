#include "ReferencePath.h"

#include <QLine>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <cmath>

ReferenceTurtle::ReferenceTurtle(const CLSystem& picture, Sink& sink)
    : m_f(picture.GetFString().Bytes()),
      m_x(picture.GetXString().Bytes()),
      m_y(picture.GetYString().Bytes()),
      m_atom(picture.GetAtom().Bytes()),
      m_angle(picture.m_angle),
      m_depth(picture.m_depth),
      m_px(picture.m_x0),
      m_py(picture.m_y0),
      m_heading(picture.m_startAngle),
      m_sink(sink) {}

void ReferenceTurtle::Draw() {
    Run(m_atom, m_depth);
}

void ReferenceTurtle::Run(std::string s, int depth) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        switch (s[i]) {
            case 'F':
                if (depth > 0) {
                    Run(m_f, depth - 1);
                } else {
                    Step();
                }
                break;
            case 'X':
                if (depth > 0) {
                    Run(m_x, depth - 1);
                }
                break;
            case 'Y':
                if (depth > 0) {
                    Run(m_y, depth - 1);
                }
                break;
            case '+':
                m_heading = m_heading - m_angle;
                break;
            case '-':
                m_heading = m_angle + m_heading;
                break;
            case '[':
                m_stack.push_back({m_px, m_py, m_heading});
                break;
            case ']':
                if (!m_stack.empty()) {
                    m_px = m_stack.back().x;
                    m_py = m_stack.back().y;
                    m_heading = m_stack.back().heading;
                    m_stack.pop_back();
                }
                break;
            default:
                break;
        }
    }
}

void ReferenceTurtle::Step() {
    const double q = 180.0 / m_heading;
    const double a = 3.1415926 / q;
    const double x = std::cos(a) * 1000.0 + m_px;
    const double y = std::sin(a) * 1000.0 + m_py;
    const std::int32_t nx =
        std::isnan(x) ? m_px
                      : static_cast<std::int32_t>(std::clamp(x, -2147483648.0, 2147483647.0));
    const std::int32_t ny =
        std::isnan(y) ? m_py
                      : static_cast<std::int32_t>(std::clamp(y, -2147483648.0, 2147483647.0));
    m_sink.Segment(m_px, m_py, nx, ny);
    m_px = nx;
    m_py = ny;
}

ReferencePainter::ReferencePainter(QPainter& painter, int width, int height, std::int32_t scale)
    : m_painter(painter) {
    const double k = std::min(width, height) / static_cast<double>(scale);
    m_painter.setPen(QPen(Qt::black, 0));  // cosmetic: one device pixel
    m_painter.setTransform(QTransform(k, 0, 0, -k, width / 2, height / 2));
}

void ReferencePainter::Segment(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    m_painter.drawLine(QLine(x0, y0, x1, y1));
}
