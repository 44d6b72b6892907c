#pragma once

#include <QObject>

// What a view tells those who follow it (the tests among them) about its window.
class CViewEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // The window was painted, for whatever reason.
    void painted();
    // A RedrawWindow that paints at once has painted: a repaint the program asked for, not one
    // that the window system added (a dialog closing over the window).
    void redrawn();
};
