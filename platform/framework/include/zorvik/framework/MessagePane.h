#pragma once

#include <QString>
#include <QWidget>

// The status bar's message pane: a widget of the bar's layout (not the bar's own message, which
// the panes to its right cover), so the layout gives it the room its text needs. When the bar
// is too narrow it draws the text cut short with an ellipsis, and the whole text is its tooltip.
class MessagePane : public QWidget {
public:
    explicit MessagePane(QWidget* parent);

    void SetText(const QString& text);
    const QString& Text() const { return m_text; }
    // What is on screen: the text, elided to the width the pane has now.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextRect() const;

    QString m_text;
};
