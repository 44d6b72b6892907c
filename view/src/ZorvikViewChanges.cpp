// The changes a user makes to the picture, whatever its grammar: the picture computes the new
// document values (PictureEdit), and they go into the document here, each a step of the one
// history.
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/view/CDrawJob.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/JobProgress.h"
#include "zorvik/view/PictureCommand.h"

namespace {

// Carries picture edits into the document and measures how the shown picture fits the window. An
// edit with fields replaces the document's fields, is recorded and repainted; any other edit is
// written through EditText into the document's text. Fitting runs as a cancellable job and returns
// its result without changing the document, so the caller decides whether to apply it. Failures go
// to the frame's message text, and one remembered message is withdrawn once a later fit shows the
// whole picture.
constexpr const char* kDoesNotFit =
    "Изображение целиком не помещается в окно при этой глубине: взят самый крупный масштаб";
constexpr const char* kNothingToFit = "В изображении нет ни одного отрезка: вписывать нечего";
constexpr const char* kFitCancelled =
    "Вписывание в окно остановлено: изображение осталось как было";
constexpr const char* kFitTooLarge =
    "Вписывание в окно остановлено: изображению нужно больше памяти, чем отведено";

}  // namespace

zorvik::engine::PictureArea CZorvikView::ClientArea() const {
    CRect client;
    GetClientRect(&client);
    return {client.Width(), client.Height()};
}

void CZorvikView::ApplyEdit(const std::optional<zorvik::engine::PictureEdit>& edit,
                            PictureChange kind) {
    CZorvikDoc* document = GetDocument();
    if (!edit || edit->Empty() || !document) {
        return;
    }
    // The steps of one drag carry the same number, which OnLButtonDown raises for each new drag;
    // every other kind passes 0.
    const std::uint64_t gesture = kind == PictureChange::Drag ? m_dragGesture : 0;
    if (edit->fields) {
        // Taken before SetFields, because RecordChange runs when the document already holds the
        // new fields and needs the old ones to build its earlier state.
        const PictureFields before = document->m_lsystem.Fields();
        document->m_lsystem.SetFields(*edit->fields);
        RecordChange(kind, before);
        // Comes after RecordChange, which may refit the fields when the picture is kept fitted.
        RepaintNow();
        return;
    }
    const zorvik::engine::PictureEdit values = *edit;
    EditText(
        [values](zorvik::document::LsysDocument& text,
                 std::size_t system) -> std::optional<std::string> {
            // Only the values present are written, and the first setter to report a problem ends
            // the edit, so the later ones are not tried.
            if (values.view) {
                if (auto problem = text.SetView(system, *values.view)) {
                    return problem;
                }
            }
            if (values.heading) {
                if (auto problem = text.SetHeading(system, *values.heading)) {
                    return problem;
                }
            }
            if (values.depth) {
                if (auto problem = text.SetDepth(system, *values.depth)) {
                    return problem;
                }
            }
            if (values.seed) {
                return text.SetSeed(system, *values.seed);
            }
            return std::nullopt;
        },
        static_cast<int>(kind), gesture);
}

std::optional<zorvik::engine::PictureFitResult> CZorvikView::FitShownPicture(
    const std::shared_ptr<const zorvik::engine::Picture>& picture) {
    if (!picture) {
        return std::nullopt;
    }
    // The box is cheap for most pictures but not for every one: measured as a job, it shows a
    // progress dialog with a cancel button when it takes long, and the window never freezes.
    const zorvik::engine::PictureArea area = ClientArea();
    zorvik::engine::PictureFitResult fit;
    CDrawJob job(
        [&picture, &fit, area](DrawContext& context) {
            fit = picture->Fit(area, kDefaultFitMargin, context);
            // Only a cancel becomes the job's own outcome. Running out of memory or failing stays
            // in fit.outcome while the job counts as done, so the checks below can give each its
            // own message.
            return fit.outcome.kind == DrawOutcome::Kind::Cancelled ? fit.outcome
                                                                    : DrawOutcome::Done();
        },
        nullptr);
    CFrameWnd* frame = GetParentFrame();
    // Unlike ShowPictureMessage, this does not record the text in m_pictureMessage.
    const auto say = [frame](const std::string& text) {
        if (frame) {
            frame->SetMessageText(text);
        }
    };
    // The job has returned before RunJobWithProgress does: the references stay valid.
    if (!RunJobWithProgress(job, GetWidget(), QStringLiteral("Вписываю изображение в окно..."))
             .IsCompleted()) {
        say(kFitCancelled);
        return std::nullopt;
    }
    if (fit.outcome.kind == DrawOutcome::Kind::MemoryBound) {
        say(kFitTooLarge);
        return std::nullopt;
    }
    if (fit.outcome.kind == DrawOutcome::Kind::Failed) {
        say(fit.outcome.message);
        return std::nullopt;
    }
    // Past this check the result holds a fitted picture, which PlacedPicture hands on without
    // testing it.
    if (fit.nothing || !fit.fitted) {
        say(kNothingToFit);
        return std::nullopt;
    }
    // A picture that does not fit whole is still a usable result: the user is told, and the fit is
    // returned.
    if (fit.whole) {
        EndPictureMessage();
    } else {
        ShowPictureMessage(kDoesNotFit);
    }
    return fit;
}

void CZorvikView::ShowPictureMessage(const std::string& text) {
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->SetMessageText(text);
        m_pictureMessage = text;
    }
}

void CZorvikView::EndPictureMessage() {
    CFrameWnd* frame = GetParentFrame();
    // The text is cleared only if the frame still shows it; a message set since then, such as that
    // of a finished export, stays.
    if (frame && !m_pictureMessage.empty() && frame->GetMessageText() == m_pictureMessage) {
        frame->SetMessageText(std::string());
    }
    m_pictureMessage.clear();
}

std::shared_ptr<const zorvik::engine::Picture> CZorvikView::PlacedPicture() {
    const Shown shown = ShownPicture();
    if (!shown.unplaced) {
        return shown.picture;
    }
    // Shown fitted and not drawn yet: its place is measured now.
    const std::optional<zorvik::engine::PictureFitResult> fit = FitShownPicture(shown.picture);
    // Null when there is no picture or the fit gave no result, so callers must test it before
    // moving or zooming.
    return fit ? fit->fitted : nullptr;
}
