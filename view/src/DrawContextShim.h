#pragma once

// TEMPORARY until the engine's DrawContext is merged: the same interface over the plain draw,
// which can be neither cancelled nor followed.
#include <atomic>

#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"

class DrawContext {
public:
    void RequestCancel() { m_cancel.store(true); }
    void ResetCancel() { m_cancel.store(false); }
    bool CancelRequested() const { return m_cancel.load(); }
    double Progress() const { return m_progress.load(); }
    void SetProgress(double progress) { m_progress.store(progress); }

private:
    std::atomic<bool> m_cancel{false};
    std::atomic<double> m_progress{0.0};
};

inline bool DrawPicture(CLSystem& picture, CDC& dc, DrawContext& context) {
    context.SetProgress(0.0);
    if (context.CancelRequested()) {
        return false;
    }
    picture.Draw(dc);
    context.SetProgress(1.0);
    return !context.CancelRequested();
}
