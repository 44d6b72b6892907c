#pragma once

// What the tests see of a view through its signals: how often it painted and was redrawn on
// request, and its picture once no draw is running any more.
#include <QImage>
#include <QSignalSpy>
#include <QWidget>

#include "zorvik/framework/CViewEvents.h"
#include "zorvik/view/CZorvikView.h"

class ViewSignals {
public:
    explicit ViewSignals(CView& view)
        : m_paints(&view.Events(), &CViewEvents::painted),
          m_redraws(&view.Events(), &CViewEvents::redrawn) {}

    int Paints() const { return static_cast<int>(m_paints.count()); }
    int Redraws() const { return static_cast<int>(m_redraws.count()); }

private:
    QSignalSpy m_paints;
    QSignalSpy m_redraws;
};

// Waits until the view's draws have all returned; true when they have within timeoutMs.
inline bool WaitUntilIdle(CZorvikView& view, int timeoutMs = 60000) {
    if (!view.ScreenDraw().IsBusy()) {
        return true;
    }
    QSignalSpy idle(&view.ScreenDraw(), &CScreenDraw::idle);
    return idle.wait(timeoutMs);
}

// The window as it shows the picture as it stands, once its draw has finished.
inline QImage SettledImage(CZorvikView& view) {
    QImage image = view.GetWidget()->grab().toImage();
    if (!view.ScreenDraw().IsDrawing()) {
        return image;
    }
    WaitUntilIdle(view);
    return view.GetWidget()->grab().toImage();
}
