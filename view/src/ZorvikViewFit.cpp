#include <QAction>

#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

bool CZorvikView::FitFields() {
    CZorvikDoc* document = GetDocument();
    const auto fit = document ? FitShownPicture(ShownPicture().picture) : std::nullopt;
    if (!fit || !fit->edit.fields) {
        return false;
    }
    document->m_lsystem.SetFields(*fit->edit.fields);
    return true;
}

void CZorvikView::OnFitToWindow() {
    if (!GetDocument()) {
        return;
    }
    const Shown shown = ShownPicture();
    // Kept fitted by its draw, every draw fits: there is nothing to write.
    if (m_keepFitted && shown.fitted) {
        RepaintNow();
        return;
    }
    if (const auto fit = FitShownPicture(shown.picture)) {
        ApplyEdit(fit->edit, PictureChange::Single);
    } else {
        RepaintNow();
    }
}

// On: the picture is fitted at once and after every change that follows; off: it stays where
// it is. The entry's tick shows the state.
void CZorvikView::OnKeepFitToWindow() {
    m_keepFitted = !m_keepFitted;
    if (CFrameWnd* frame = GetParentFrame()) {
        QAction* action = frame->GetCommandAction(ID_VIEW_KEEP_FIT);
        action->setCheckable(true);
        action->setChecked(m_keepFitted);
    }
    if (m_keepFitted) {
        OnFitToWindow();
    }
}

void CZorvikView::OnSize(UINT, int, int) {
    CZorvikDoc* document = GetDocument();
    // A picture kept fitted by its draw is fitted to the size the window has then.
    if (!m_keepFitted || !document || ShownPicture().fitted) {
        return;
    }
    const PictureFields before = document->m_lsystem.Fields();
    FitFields();
    // The window paints its new size next; the refits of one resize are one step.
    RecordChange(PictureChange::Resize, before);
}
