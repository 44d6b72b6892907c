#include "TemplateLayout.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>

namespace zorvik {
namespace {

// Dialog units per line of text and per average letter, as the dialog base units define them.
constexpr int kUnitsPerLine = 8;
constexpr int kUnitsPerLetter = 4;
// A grown span is made this much longer than asked, so that the rounding of the sums of its
// gaps cannot leave it a hair short.
constexpr double kGrowthSlack = 1e-6;
// Room kept between a group box's frame (or its title, where the style puts the title above
// the frame) and the first or last text inside it, in dialog units: the templates leave it
// where the title sits across the frame line, and without it the text touches the line.
constexpr int kGroupInnerSpaceUnits = 2;

// Far more room than any text takes, for measuring a text without wrapping it.
constexpr int kUnbounded = 1 << 20;

// The width of a text as a label paints it: its widest line, whole pixels rounded up.
int PaintedWidth(const QFontMetrics& metrics, const QString& text) {
    return metrics.boundingRect(QRect(0, 0, kUnbounded, kUnbounded), Qt::AlignLeft, text).width();
}

int LongestWordWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        widest = std::max(widest, PaintedWidth(metrics, word));
    }
    return widest;
}

// What a push button's frame and margins add to its text, as the style sizes a button.
int ButtonPadding(const QWidget* button) {
    const QStyle* style = button->style();
    return style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

bool Inside(const DialogItem& inner, const DialogItem& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

// The pixels a text needs across: a label of one line holds its text unwrapped; a taller one
// may wrap, but no word may be wider than its box.
int NeededWidth(const DialogItem& item, const QWidget* widget) {
    const QFontMetrics metrics(widget->font());
    const QString text = QString::fromStdString(item.text);
    switch (item.kind) {
        case DialogItemKind::Label: {
            const auto* label = static_cast<const QLabel*>(widget);
            const int margins = 2 * label->margin();
            return margins + (item.cy < 2 * kUnitsPerLine ? PaintedWidth(metrics, text)
                                                          : LongestWordWidth(metrics, text));
        }
        case DialogItemKind::DefaultPushButton:
        case DialogItemKind::PushButton:
            return PaintedWidth(metrics, QString(text).remove(QLatin1Char('&'))) +
                   ButtonPadding(widget);
        case DialogItemKind::GroupBox:
            return widget->minimumSizeHint().width();  // its title and frame
        case DialogItemKind::Edit:
        case DialogItemKind::Icon:
            break;
    }
    return 0;
}

// The lines of text a template's box was drawn to hold, at least one.
int LinesOfBox(const DialogItem& item) {
    return std::max(1, item.cy / kUnitsPerLine);
}

// The pixels a control needs down, once its width is known. A label that the template leaves
// empty is filled by the program (a unit, a count, a warning), so its text cannot be measured
// here: it gets the lines its box was drawn for, in the dialog's font.
int NeededHeight(const DialogItem& item, const QWidget* widget, int width) {
    const QFontMetrics metrics(widget->font());
    switch (item.kind) {
        case DialogItemKind::Label: {
            if (item.text.empty()) {
                // Measured as the label lays out its text, whose line height can be a pixel
                // more than the font's rounded height.
                const QStringList lines(LinesOfBox(item), QStringLiteral("X"));
                const int margins = 2 * static_cast<const QLabel*>(widget)->margin();
                return margins + metrics
                                     .boundingRect(QRect(0, 0, kUnbounded, kUnbounded),
                                                   Qt::AlignLeft, lines.join(QLatin1Char('\n')))
                                     .height();
            }
            const int wrapped = widget->heightForWidth(width);
            return wrapped >= 0 ? wrapped : metrics.height();
        }
        case DialogItemKind::DefaultPushButton:
        case DialogItemKind::PushButton:
            return metrics.height() + ButtonPadding(widget);
        case DialogItemKind::Edit:
            return widget->minimumSizeHint().height();
        case DialogItemKind::GroupBox:
        case DialogItemKind::Icon:
            break;
    }
    return 0;
}

std::vector<int> Edges(const DialogTemplate& dialogTemplate, bool horizontal) {
    std::vector<int> edges = {0, horizontal ? dialogTemplate.cx : dialogTemplate.cy};
    for (const DialogItem& item : dialogTemplate.items) {
        const int start = horizontal ? item.x : item.y;
        edges.push_back(start);
        edges.push_back(start + (horizontal ? item.cx : item.cy));
    }
    return edges;
}

}  // namespace

AxisScale::AxisScale(std::vector<int> edges, double pixelsPerUnit) : m_edges(std::move(edges)) {
    std::sort(m_edges.begin(), m_edges.end());
    m_edges.erase(std::unique(m_edges.begin(), m_edges.end()), m_edges.end());
    for (std::size_t i = 1; i < m_edges.size(); ++i) {
        m_gaps.push_back((m_edges[i] - m_edges[i - 1]) * pixelsPerUnit);
    }
}

double AxisScale::Position(int unit) const {
    // Coordinates left of the first edge (a template placed at negative units) keep the base.
    double position = 0.0;
    for (std::size_t i = 0; i < m_gaps.size() && m_edges[i + 1] <= unit; ++i) {
        position += m_gaps[i];
    }
    return position;
}

void AxisScale::Require(int from, int to, int pixels) {
    const double current = Position(to) - Position(from);
    if (from >= to || current <= 0.0 || current >= pixels) {
        return;
    }
    const double factor = (pixels + kGrowthSlack) / current;
    for (std::size_t i = 0; i < m_gaps.size(); ++i) {
        if (m_edges[i] >= from && m_edges[i + 1] <= to) {
            m_gaps[i] *= factor;
        }
    }
}

int AxisScale::Pixel(int unit) const {
    return static_cast<int>(std::lround(Position(unit) - Position(0)));
}

TemplateGeometry FitTemplate(const DialogTemplate& dialogTemplate,
                             const std::vector<QWidget*>& widgets, const DialogBaseUnits& units) {
    const std::vector<DialogItem>& items = dialogTemplate.items;
    AxisScale across(Edges(dialogTemplate, true), units.x / kUnitsPerLetter);
    AxisScale down(Edges(dialogTemplate, false), static_cast<double>(units.y) / kUnitsPerLine);

    // Across first: how tall a wrapping text is depends on how wide its box ends up.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DialogItem& item = items[i];
        if (!item.text.empty()) {
            across.Require(item.x, item.x + item.cx, NeededWidth(item, widgets[i]));
        }
        if (item.kind != DialogItemKind::GroupBox) {
            continue;
        }
        const QMargins frame = widgets[i]->contentsMargins();
        for (const DialogItem& inner : items) {
            if (&inner != &item && Inside(inner, item)) {
                across.Require(item.x, inner.x, frame.left());
                across.Require(inner.x + inner.cx, item.x + item.cx, frame.right());
            }
        }
    }
    const int innerSpace =
        static_cast<int>(std::lround(kGroupInnerSpaceUnits * units.y / double{kUnitsPerLine}));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DialogItem& item = items[i];
        const int width = across.Pixel(item.x + item.cx) - across.Pixel(item.x);
        if (!item.text.empty() || item.kind == DialogItemKind::Edit ||
            item.kind == DialogItemKind::Label) {
            down.Require(item.y, item.y + item.cy, NeededHeight(item, widgets[i], width));
        }
        if (item.kind != DialogItemKind::GroupBox) {
            continue;
        }
        const QMargins frame = widgets[i]->contentsMargins();
        for (const DialogItem& inner : items) {
            if (&inner != &item && Inside(inner, item)) {
                down.Require(item.y, inner.y, frame.top() + innerSpace);
                down.Require(inner.y + inner.cy, item.y + item.cy, frame.bottom());
            }
        }
    }

    TemplateGeometry geometry;
    for (const DialogItem& item : items) {
        const int left = across.Pixel(item.x);
        const int top = down.Pixel(item.y);
        geometry.items.emplace_back(left, top, across.Pixel(item.x + item.cx) - left,
                                    down.Pixel(item.y + item.cy) - top);
    }
    geometry.size = QSize(across.Pixel(dialogTemplate.cx), down.Pixel(dialogTemplate.cy));
    return geometry;
}

}  // namespace zorvik
