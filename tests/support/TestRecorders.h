#pragma once

// Recording devices the engine's tests share: one that reports a clip box (so that a draw may
// leave out what lies outside it) and one that notes the draw's progress at every segment.
#include <cstdint>
#include <vector>

#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/DrawContext.h"

namespace zorvik::testing {

class ClippedRecorder : public CRecordingDC {
public:
    explicit ClippedRecorder(CRect64 box) : m_box(box) {}
    int GetClipBox64(CRect64* logical) const override {
        *logical = m_box;
        return SIMPLEREGION;
    }

private:
    CRect64 m_box;
};

class ProgressRecorder : public CRecordingDC {
public:
    explicit ProgressRecorder(const ::DrawContext& context) : m_context(context) {}
    bool LineTo(std::int64_t x, std::int64_t y) override {
        seen.push_back(m_context.Progress());
        return CRecordingDC::LineTo(x, y);
    }
    std::vector<double> seen;

private:
    const ::DrawContext& m_context;
};

}  // namespace zorvik::testing
