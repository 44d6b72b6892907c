#include <QAction>

#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CDrawJob.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/JobProgress.h"
#include "zorvik/view/PictureCommand.h"

namespace {

constexpr const char* kDoesNotFit =
    "Изображение целиком не помещается в окно при этой глубине: взят самый крупный масштаб";
constexpr const char* kNothingToFit = "В изображении нет ни одного отрезка: вписывать нечего";
constexpr const char* kFitCancelled =
    "Вписывание в окно остановлено: изображение осталось как было";
constexpr const char* kFitTooLarge =
    "Вписывание в окно остановлено: изображению нужно больше памяти, чем отведено";

}  // namespace

bool CZorvikView::FitFields() {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return false;
    }
    CRect client;
    GetClientRect(&client);
    CLSystem& picture = document->m_lsystem;
    // The box is cheap for most pictures but not for every one (a deep picture whose far parts
    // cross many binade borders): measured as a job, it shows a progress dialog with a cancel
    // button when it takes long, and the window never freezes.
    CLSystem measured = picture;
    measured.m_branchStack.clear();
    FitResult fit;
    bool tooLarge = false;
    const int width = client.Width();
    const int height = client.Height();
    CDrawJob job(
        [&measured, &fit, &tooLarge, width, height](DrawContext& context) {
            fit = FitPictureToArea(measured, width, height, kDefaultFitMargin, context);
            tooLarge = context.Statistics().memoryExceeded;
            return context.CancelRequested() ? DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled)
                                             : DrawOutcome::Done();
        },
        nullptr);
    CFrameWnd* frame = GetParentFrame();
    // The job has returned before RunJobWithProgress does: the references stay valid.
    if (!RunJobWithProgress(job, GetWidget(), QStringLiteral("Вписываю изображение в окно..."))
             .IsCompleted()) {
        if (frame) {
            frame->SetMessageText(kFitCancelled);
        }
        return false;
    }
    if (!fit.measured) {
        if (frame) {
            frame->SetMessageText(tooLarge ? kFitTooLarge : kNothingToFit);
        }
        return false;
    }
    picture.m_x0 = fit.x0;
    picture.m_y0 = fit.y0;
    picture.m_scale = fit.scale;
    if (!fit.fits && frame) {
        frame->SetMessageText(kDoesNotFit);
    }
    return true;
}

void CZorvikView::OnFitToWindow() {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return;
    }
    if (ShowsTextSystem()) {
        // Kept fitted, every draw fits: there is nothing to write.
        if (m_keepFitted) {
            RepaintNow();
        } else {
            OnTextFit();
        }
        return;
    }
    const PictureFields before = document->m_lsystem.Fields();
    FitFields();
    RecordChange(PictureChange::Single, before);
    RepaintNow();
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
    // A text system kept fitted is fitted by its draw, to the size the window has then.
    if (!m_keepFitted || !document || ShowsTextSystem()) {
        return;
    }
    const PictureFields before = document->m_lsystem.Fields();
    FitFields();
    // The window paints its new size next; the refits of one resize are one step.
    RecordChange(PictureChange::Resize, before);
}
