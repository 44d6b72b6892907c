/*
 * Moves, zooms or turns the picture by an amount the user types into a dialog. A handler first
 * makes sure there is a document, asks for the amount through AskStep, and then goes one of two
 * ways. A text system is handed to the Text methods, which edit its text, record the history step
 * and repaint on their own. Otherwise the handler copies the picture's fields, changes one of
 * them, passes the copy to RecordChange and repaints; the copy must come before the change, or the
 * old values are lost.
 */
#include "zorvik/core/Int32Math.h"
#include "zorvik/dialogs/CStepDialog.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

namespace {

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

// Each step command: the amount from the dialog applied to one field, then a repaint; Cancel
// changes nothing and does not repaint. No amount is limited; sums wrap around 32 bits.
void CZorvikView::OnMoveUp() {
    std::int32_t step = 0;
    // The document is tested first, so that no dialog opens when there is nothing to change.
    if (GetDocument() && AskStep(kMoveZoomPreset, kMoveUnit, step)) {
        if (ShowsTextSystem()) {
            TextMoveBy(0, 1, step, PictureChange::Single);
            return;
        }
        const PictureFields before = GetDocument()->m_lsystem.Fields();
        // With m_y0 at 200 and a step of 1000 the result is 1200; 2147483647 plus 1 wraps to
        // -2147483648.
        GetDocument()->m_lsystem.m_y0 = zorvik::WrapAdd(GetDocument()->m_lsystem.m_y0, step);
        RecordChange(PictureChange::Single, before);
        RepaintNow();
    }
}

void CZorvikView::OnMoveDown() {
    std::int32_t step = 0;
    if (GetDocument() && AskStep(kMoveZoomPreset, kMoveUnit, step)) {
        if (ShowsTextSystem()) {
            TextMoveBy(0, -1, step, PictureChange::Single);
            return;
        }
        const PictureFields before = GetDocument()->m_lsystem.Fields();
        // The amount is signed, so -1000 typed here raises m_y0 by 1000, as moving up by 1000
        // does.
        GetDocument()->m_lsystem.m_y0 = zorvik::WrapSub(GetDocument()->m_lsystem.m_y0, step);
        RecordChange(PictureChange::Single, before);
        RepaintNow();
    }
}

void CZorvikView::OnMoveRight() {
    std::int32_t step = 0;
    if (GetDocument() && AskStep(kMoveZoomPreset, kMoveUnit, step)) {
        if (ShowsTextSystem()) {
            TextMoveBy(1, 0, step, PictureChange::Single);
            return;
        }
        const PictureFields before = GetDocument()->m_lsystem.Fields();
        GetDocument()->m_lsystem.m_x0 = zorvik::WrapAdd(GetDocument()->m_lsystem.m_x0, step);
        RecordChange(PictureChange::Single, before);
        RepaintNow();
    }
}

void CZorvikView::OnMoveLeft() {
    std::int32_t step = 0;
    if (GetDocument() && AskStep(kMoveZoomPreset, kMoveUnit, step)) {
        if (ShowsTextSystem()) {
            TextMoveBy(-1, 0, step, PictureChange::Single);
            return;
        }
        const PictureFields before = GetDocument()->m_lsystem.Fields();
        GetDocument()->m_lsystem.m_x0 = zorvik::WrapSub(GetDocument()->m_lsystem.m_x0, step);
        RecordChange(PictureChange::Single, before);
        RepaintNow();
    }
}

// Unlike the plus keys, no lower bound: the scale may reach zero or below.
void CZorvikView::OnZoomIn() {
    std::int32_t step = 0;
    if (GetDocument() && AskStep(kMoveZoomPreset, kZoomUnit, step)) {
        if (ShowsTextSystem()) {
            // A negative amount does nothing on a text system, because TextZoom drops a share of
            // zero or less; on a picture it zooms the other way.
            TextZoom(true, step / kTextStepParts, PictureChange::Single);
            return;
        }
        const PictureFields before = GetDocument()->m_lsystem.Fields();
        // A smaller scale is a closer view: 5000 less a step of 1000 gives 4000.
        GetDocument()->m_lsystem.m_scale = zorvik::WrapSub(GetDocument()->m_lsystem.m_scale, step);
        RecordChange(PictureChange::Single, before);
        RepaintNow();
    }
}

void CZorvikView::OnZoomOut() {
    std::int32_t step = 0;
    if (GetDocument() && AskStep(kMoveZoomPreset, kZoomUnit, step)) {
        if (ShowsTextSystem()) {
            TextZoom(false, step / kTextStepParts, PictureChange::Single);
            return;
        }
        const PictureFields before = GetDocument()->m_lsystem.Fields();
        // Adds the same plain amount that zooming in takes off, so equal steps in and out bring
        // the scale back exactly.
        GetDocument()->m_lsystem.m_scale = zorvik::WrapAdd(GetDocument()->m_lsystem.m_scale, step);
        RecordChange(PictureChange::Single, before);
        RepaintNow();
    }
}

// Whole degrees: the integer amount taken as a double.
void CZorvikView::OnRotateLeft() {
    std::int32_t step = 0;
    if (GetDocument() && AskStep(kRotatePreset, kRotateUnit, step)) {
        if (ShowsTextSystem()) {
            TextRotate(step, PictureChange::Single);
            return;
        }
        const PictureFields before = GetDocument()->m_lsystem.Fields();
        // The picture's angle is not brought back within a turn: 350 plus 20 gives 370 here, while
        // TextRotate would write 10.
        GetDocument()->m_lsystem.m_startAngle += static_cast<double>(step);
        RecordChange(PictureChange::Single, before);
        RepaintNow();
    }
}

void CZorvikView::OnRotateRight() {
    std::int32_t step = 0;
    if (GetDocument() && AskStep(kRotatePreset, kRotateUnit, step)) {
        if (ShowsTextSystem()) {
            TextRotate(-step, PictureChange::Single);
            return;
        }
        const PictureFields before = GetDocument()->m_lsystem.Fields();
        GetDocument()->m_lsystem.m_startAngle -= static_cast<double>(step);
        RecordChange(PictureChange::Single, before);
        RepaintNow();
    }
}
