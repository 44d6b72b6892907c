#include "zorvik/dialogs/CStepDialog.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

namespace {

using zorvik::engine::Picture;

// The dialog's fixed pre-fills: neither the last amount nor the keyboard's steps are offered.
constexpr std::int32_t kMoveZoomPreset = 1000;
constexpr std::int32_t kRotatePreset = 10;

// What the amounts are counted in, as the dialog says beside its field.
constexpr const char* kMoveUnit = "логических единиц";
constexpr const char* kZoomUnit = "единиц масштаба";
constexpr const char* kRotateUnit = "градусов";

}  // namespace

// The amount is handed back through step only on OK; after Cancel the caller's variable keeps its
// value.
bool CZorvikView::AskStep(std::int32_t preset, const char* unit, std::int32_t& step) {
    CStepDialog dialog;
    dialog.m_step = preset;
    dialog.m_unit = unit;
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    step = dialog.m_step;
    return true;
}

// Each step command: the amount from the dialog applied as the picture takes it, then a
// repaint; Cancel changes nothing and does not repaint. No amount is limited; the sums of the
// record's fields wrap around 32 bits.
void CZorvikView::StepCommand(std::int32_t preset, const char* unit, bool placed,
                              const StepChange& change) {
    std::int32_t step = 0;
    if (!GetDocument() || !AskStep(preset, unit, step)) {
        return;
    }
    if (const auto picture = placed ? PlacedPicture() : ShownPicture().picture) {
        ApplyEdit(change(*picture, step), PictureChange::Single);
    }
}

void CZorvikView::OnMoveUp() {
    StepCommand(kMoveZoomPreset, kMoveUnit, true,
                [](const Picture& p, std::int32_t step) { return p.MovedBy(0, 1, step); });
}

void CZorvikView::OnMoveDown() {
    StepCommand(kMoveZoomPreset, kMoveUnit, true,
                [](const Picture& p, std::int32_t step) { return p.MovedBy(0, -1, step); });
}

void CZorvikView::OnMoveRight() {
    StepCommand(kMoveZoomPreset, kMoveUnit, true,
                [](const Picture& p, std::int32_t step) { return p.MovedBy(1, 0, step); });
}

void CZorvikView::OnMoveLeft() {
    StepCommand(kMoveZoomPreset, kMoveUnit, true,
                [](const Picture& p, std::int32_t step) { return p.MovedBy(-1, 0, step); });
}

// Unlike the plus keys, no lower bound: the scale may reach zero or below.
void CZorvikView::OnZoomIn() {
    StepCommand(kMoveZoomPreset, kZoomUnit, true,
                [](const Picture& p, std::int32_t step) { return p.ZoomedBy(true, step, false); });
}

void CZorvikView::OnZoomOut() {
    StepCommand(kMoveZoomPreset, kZoomUnit, true,
                [](const Picture& p, std::int32_t step) { return p.ZoomedBy(false, step, false); });
}

// Whole degrees: the integer amount taken as a double.
void CZorvikView::OnRotateLeft() {
    StepCommand(kRotatePreset, kRotateUnit, false, [](const Picture& p, std::int32_t step) {
        return p.Turned(static_cast<double>(step));
    });
}

void CZorvikView::OnRotateRight() {
    StepCommand(kRotatePreset, kRotateUnit, false, [](const Picture& p, std::int32_t step) {
        return p.Turned(-static_cast<double>(step));
    });
}
