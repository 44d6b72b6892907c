#include <QUndoStack>

#include <algorithm>

#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

void CZorvikView::CreateHistory() {
    m_undoStack = std::make_unique<QUndoStack>();
    QUndoStack* stack = m_undoStack.get();
    QObject::connect(stack, &QUndoStack::cleanChanged, stack,
                     [this](bool clean) { OnCleanChanged(clean); });
    // The undo and redo buttons follow the history also after a key press or a drag, which do
    // not pass through the frame's commands.
    QObject::connect(stack, &QUndoStack::canUndoChanged, stack,
                     [this](bool) { UpdateFrameCommands(); });
    QObject::connect(stack, &QUndoStack::canRedoChanged, stack,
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
    if (document->IsTextDocument()) {
        RecordTextFields(kind, before);
        return;
    }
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
    if (document->m_lsystem.Fields() == before) {
        return;
    }
    const std::uint64_t gesture = kind == PictureChange::Drag ? m_dragGesture : 0;
    m_undoStack->push(
        new PictureCommand(*this, kind, gesture, before, document->m_lsystem.Fields()));
}

void CZorvikView::ShowFields(const PictureFields& fields) {
    if (CZorvikDoc* document = GetDocument()) {
        document->m_lsystem.SetFields(fields);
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
