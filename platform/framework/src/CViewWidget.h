#pragma once

#include <QWidget>

class CView;

// The Qt window of a CView: turns Qt's events into the view's messages.
class CViewWidget : public QWidget {
public:
    CViewWidget(CView& view, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CView& m_view;
};
