#include <algorithm>

#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CHistory.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

void CZorvikView::CreateHistory() {
    m_undoStack = std::make_unique<CHistory>();
    CHistory* stack = m_undoStack.get();
    QObject::connect(stack, &CHistory::cleanChanged, stack,
                     [this](bool clean) { OnCleanChanged(clean); });
    // The undo and redo buttons follow the history also after a key press or a drag, which do
    // not pass through the frame's commands.
    QObject::connect(stack, &CHistory::canUndoChanged, stack,
                     [this](bool) { UpdateFrameCommands(); });
    QObject::connect(stack, &CHistory::canRedoChanged, stack,
                     [this](bool) { UpdateFrameCommands(); });
}

void CZorvikView::OnInitialUpdate() {
    m_undoStack->clear();
    InstallImageWriter();
    ShowDocumentText();
    CView::OnInitialUpdate();
    UpdateFrameCommands();
}

void CZorvikView::OnDocumentSaved() {
    m_undoStack->setClean();
}

void CZorvikView::OnEditUndo() {
    m_undoStack->undo();
}

void CZorvikView::OnEditRedo() {
    m_undoStack->redo();
}

void CZorvikView::RecordChange(PictureChange kind, const PictureFields& before) {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return;
    }
    CZorvikDoc::State stateBefore = document->CurrentState();
    stateBefore.fields = before;
    // Kept fitted: a change of what the picture looks like (not of where it stands or how
    // large it is, which the user chose) is fitted again within the same step.
    const PictureFields& now = document->m_lsystem.Fields();
    // Compared bit for bit, as the history compares: -0 for 0 is a change, a NaN is itself.
    const bool reshaped =
        std::any_of(kPictureFields.begin(), kPictureFields.end(), [&](const auto& field) {
            return field.shapesThePicture && !SameFieldValue(field, now, before);
        });
    if (m_keepFitted && reshaped) {
        FitFields();
    }
    // A text system of the `frc` dialect keeps its fields in its key lines.
    std::string error;
    if (!document->WriteFieldsToText(error)) {
        if (CFrameWnd* frame = GetParentFrame()) {
            frame->SetMessageText(error);
        }
    }
    RefreshText();
    const CZorvikDoc::State after = document->CurrentState();
    if (after == stateBefore) {
        return;
    }
    const std::uint64_t gesture = kind == PictureChange::Drag ? m_dragGesture : 0;
    m_undoStack->push(
        new PictureCommand(*this, static_cast<int>(kind), gesture, stateBefore, after));
}

void CZorvikView::ShowStep(const CZorvikDoc::Step& step, bool forward) {
    CZorvikDoc* document = GetDocument();
    if (document && document->Replay(step, forward)) {
        RefreshText();
        RepaintNow();
    }
}

void CZorvikView::OnCleanChanged(bool clean) {
    if (CZorvikDoc* document = GetDocument()) {
        document->SetModifiedFlag(!clean);
    }
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->OnUpdateFrameTitle();
    }
}

void CZorvikView::UpdateFrameCommands() {
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->UpdateCommandUI();
    }
}
