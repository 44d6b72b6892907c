#include "zorvik/framework/MessagePane.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSizePolicy>

namespace {

// Pixels between the pane's edge and its text, as a label in a sunken panel has them.
constexpr int kTextMargin = 3;
// The narrowest pane: room for an ellipsis, so that something says that text is there.
constexpr int kNarrowestTextWidth = 16;

}  // namespace

MessagePane::MessagePane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("messagePane"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void MessagePane::SetText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    setToolTip(text);
    updateGeometry();
    update();
}

QRect MessagePane::TextRect() const {
    return rect().adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString MessagePane::ShownText() const {
    return fontMetrics().elidedText(m_text, Qt::ElideRight, TextRect().width());
}

QSize MessagePane::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_text) + 2 * kTextMargin, metrics.height()};
}

QSize MessagePane::minimumSizeHint() const {
    return {kNarrowestTextWidth + 2 * kTextMargin, fontMetrics().height()};
}

void MessagePane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter, ShownText());
}
