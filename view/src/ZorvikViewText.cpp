// Text documents in the window: the text pane, typing as steps of the history, the picture
// commands on a text system (they edit its key lines), the collection's list and a new seed.
#include <QAction>
#include <QMainWindow>
#include <QUndoStack>
#include <cmath>
#include <random>

#include "zorvik/core/DigitGrouping.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CDrawJob.h"
#include "zorvik/view/CTextPane.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/JobProgress.h"
#include "zorvik/view/PictureCommand.h"
#include "zorvik/view/PictureCost.h"
#include "zorvik/view/TextCommand.h"

namespace {

using zorvik::engine::ViewDefinition;

// A zoom never takes more than this share of the width away at once.
constexpr double kLargestZoomShare = 0.9;
// The zoom click's share of the width, as the .frc picture's click zooms by ten times a key.
constexpr double kClickZoomShare = 0.2;

std::string ExactCount(const zorvik::engine::ExactInteger& value) {
    return zorvik::GroupDigits(value.ToString(), " ");
}

}  // namespace

bool CZorvikView::ShowsTextSystem() const {
    const CZorvikDoc* document = GetDocument();
    return document && document->IsTextDocument() && !document->ShowsFrcPicture();
}

TextState CZorvikView::CurrentTextState() const {
    const CZorvikDoc* document = GetDocument();
    if (!document || !document->Text()) {
        return {};
    }
    return {document->Text()->TypedText(), document->Text()->Chosen()};
}

void CZorvikView::EnsureTextPane() {
    if (m_textPane) {
        return;
    }
    CFrameWnd* frame = GetParentFrame();
    QMainWindow* window = frame ? frame->GetWidget() : nullptr;
    if (!window) {
        return;
    }
    m_textPane = new CTextPane(window);
    window->addDockWidget(Qt::RightDockWidgetArea, m_textPane);
    QObject::connect(m_textPane, &CTextPane::textEdited, m_textPane,
                     [this](int position, int, int added, bool endsRun) {
                         OnTextEdited(position, added, endsRun);
                     });
    QObject::connect(m_textPane, &CTextPane::systemChosen, m_textPane,
                     [this](int index) { OnSystemChosen(index); });
    // The menu entry's tick follows the pane, also when its own button closes it.
    QAction* entry = frame->GetCommandAction(ID_VIEW_TEXT_PANE);
    if (entry) {
        entry->setCheckable(true);
        QObject::connect(m_textPane, &QDockWidget::visibilityChanged, entry,
                         [this, entry](bool) { entry->setChecked(m_textPane->isVisible()); });
    }
    m_textPane->hide();
}

void CZorvikView::OnViewTextPane() {
    const CZorvikDoc* document = GetDocument();
    if (m_textPane && document && document->IsTextDocument()) {
        m_textPane->setVisible(!m_textPane->isVisible());
    }
}

void CZorvikView::UpdateTextPaneVisibility() {
    const CZorvikDoc* document = GetDocument();
    if (m_textPane) {
        m_textPane->setVisible(document && document->IsTextDocument());
    }
}

void CZorvikView::ShowDocumentText() {
    CZorvikDoc* document = GetDocument();
    EnsureTextPane();
    m_compiled.reset();
    m_compiledMeasure.reset();
    m_compiledText.clear();
    m_compileError.reset();
    if (!m_textPane) {
        return;
    }
    if (!document || !document->IsTextDocument()) {
        m_textPane->hide();
        return;
    }
    m_textPane->show();
    RefreshText();
    m_textPane->GoToLine(std::max(1, document->Text()->ChosenNameLine()));
}

// After every change of the text or of the chosen system: the pane shows them, a changed
// system is compiled (a system that does not compile keeps the picture before) and the fault
// of the text, if any, is marked in the pane and named in the status bar.
void CZorvikView::RefreshText() {
    CZorvikDoc* document = GetDocument();
    if (!document || !document->Text()) {
        return;
    }
    zorvik::document::TypedTextDocument& text = *document->Text();
    const zorvik::engine::SystemDefinition* system = text.ChosenSystem();
    if (system && system->dialect != zorvik::engine::Dialect::Frc &&
        (!m_compiled || m_compiledText != text.Reading().Text() ||
         m_compiledChosen != text.Chosen())) {
        zorvik::engine::CompileResult compiled = zorvik::engine::CompileSystem(*system);
        m_compileError = compiled.error;
        // An edit that does not compile keeps the picture before; another system chosen that
        // does not compile shows none rather than the one before it.
        if (compiled.system || m_compiledChosen != text.Chosen()) {
            m_compiled = std::move(compiled.system);
            m_compiledMeasure = std::make_shared<TextMeasureMemo>();
        }
        m_compiledText = text.Reading().Text();
        m_compiledChosen = text.Chosen();
    } else if (!system || system->dialect == zorvik::engine::Dialect::Frc) {
        m_compileError.reset();
    }
    if (!m_textPane) {
        return;
    }
    m_textPane->ShowText(text.TypedText());
    QStringList names;
    for (const zorvik::engine::SystemDefinition& each : text.Reading().Systems()) {
        names << QString::fromStdString(each.name);
    }
    m_textPane->ShowSystems(names, static_cast<int>(text.Chosen()));
    ShowTextFault();
}

void CZorvikView::ShowTextFault() {
    const CZorvikDoc* document = GetDocument();
    if (!document || !document->Text() || !m_textPane) {
        return;
    }
    std::string message;
    int line = 0;
    int column = 0;
    if (const auto& error = document->Text()->Error()) {
        message = error->message;
        line = error->line;
        column = error->column;
    } else if (m_compileError) {
        message = m_compileError->message;
        line = m_compileError->line;
        column = m_compileError->column;
    } else if (ShowsTextSystem() && m_screenDraw.DrawError()) {
        message = m_screenDraw.DrawError()->message;
    }
    if (message != m_shownFault) {
        CFrameWnd* frame = GetParentFrame();
        // A fault mended takes its message off the status bar.
        if (frame && message.empty() && !m_shownFault.empty()) {
            frame->SetMessageText(std::string());
        }
        m_shownFault = message;
        m_textPane->ShowError(message, line, column);
        if (frame && !message.empty()) {
            frame->SetMessageText(message);
        }
    }
}

void CZorvikView::OnTextEdited(int position, int added, bool endsRun) {
    CZorvikDoc* document = GetDocument();
    if (!document || !document->Text() || !m_textPane) {
        return;
    }
    const TextState before = CurrentTextState();
    document->Text()->SetTypedText(m_textPane->Text());
    document->TextChanged();
    const TextState after = CurrentTextState();
    RefreshText();
    if (after != before) {
        // A line end typed or a piece cut out ends the run of typing that one undo takes back.
        const int start = endsRun ? -1 : position;
        const int end = endsRun ? -1 : position + added;
        m_undoStack->push(
            new TextCommand(*this, TextCommand::kTypingId, 0, before, after, start, end));
    }
    RedrawWindow(RDW_INVALIDATE);
}

void CZorvikView::OnSystemChosen(int index) {
    CZorvikDoc* document = GetDocument();
    if (!document || !document->Text() || index < 0 ||
        !document->Text()->Choose(static_cast<std::size_t>(index))) {
        return;
    }
    document->TextChanged();
    RefreshText();
    if (m_textPane) {
        m_textPane->GoToLine(std::max(1, document->Text()->ChosenNameLine()));
    }
    RepaintNow();
}

void CZorvikView::ShowTextState(const TextState& state) {
    CZorvikDoc* document = GetDocument();
    if (!document || !document->Text()) {
        return;
    }
    document->Text()->SetTypedText(state.text);
    document->Text()->Choose(state.chosen);
    document->TextChanged();
    RefreshText();
    RepaintNow();
}

bool CZorvikView::EditText(const zorvik::document::TypedTextDocument::KeyEdit& edit, int kind,
                           std::uint64_t gesture) {
    CZorvikDoc* document = GetDocument();
    if (!document || !document->Text()) {
        return false;
    }
    const TextState before = CurrentTextState();
    if (std::optional<std::string> problem = document->Text()->EditChosen(edit)) {
        if (CFrameWnd* frame = GetParentFrame()) {
            frame->SetMessageText(*problem);
        }
        return false;
    }
    document->TextChanged();
    const TextState after = CurrentTextState();
    RefreshText();
    if (after != before) {
        m_undoStack->push(new TextCommand(*this, kind, gesture, before, after));
    }
    RepaintNow();
    return true;
}

void CZorvikView::RecordTextFields(PictureChange kind, const PictureFields& before) {
    CZorvikDoc* document = GetDocument();
    const PictureFields& now = document->m_lsystem.Fields();
    if (m_keepFitted &&
        (now.m_depth != before.m_depth || now.m_startAngle != before.m_startAngle)) {
        FitFields();
    }
    const TextState stateBefore = CurrentTextState();
    std::string error;
    if (!document->WriteFieldsToText(error)) {
        if (CFrameWnd* frame = GetParentFrame()) {
            frame->SetMessageText(error);
        }
    }
    const TextState stateAfter = CurrentTextState();
    RefreshText();
    if (stateAfter != stateBefore) {
        const std::uint64_t gesture = kind == PictureChange::Drag ? m_dragGesture : 0;
        m_undoStack->push(
            new TextCommand(*this, static_cast<int>(kind), gesture, stateBefore, stateAfter));
    }
}

// The view the window shows the text system in: the text's own, or the fitted one the last
// draw found; measured now (as a job, under the progress dialog when it is slow) when no draw
// has fitted it yet.
bool CZorvikView::CurrentTextView(ViewDefinition& view) {
    const CZorvikDoc* document = GetDocument();
    const zorvik::engine::SystemDefinition* system = document ? document->ChosenSystem() : nullptr;
    if (!system || !m_compiled) {
        return false;
    }
    if (system->view && !m_keepFitted) {
        view = *system->view;
        return true;
    }
    const TextDrawReport* report = m_screenDraw.ShownReport();
    if (report && m_screenDraw.ShownSystem() == m_compiled && report->view.width > 0.0) {
        view = report->view;
        return true;
    }
    return FitTextView(view);
}

bool CZorvikView::FitTextView(ViewDefinition& fitted) {
    if (!m_compiled) {
        return false;
    }
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    std::shared_ptr<const zorvik::engine::CompiledSystem> system = m_compiled;
    zorvik::engine::TextFit fit;
    CDrawJob job(
        [&system, &fit, width, height](DrawContext& context) {
            fit =
                zorvik::engine::FitSystemToArea(*system, width, height, kDefaultFitMargin, context);
            return !context.CancelRequested();
        },
        nullptr);
    CFrameWnd* frame = GetParentFrame();
    if (!RunJobWithProgress(job, GetWidget(), QStringLiteral("Вписываю изображение в окно..."))) {
        if (frame) {
            frame->SetMessageText("Вписывание в окно остановлено: изображение осталось как было");
        }
        return false;
    }
    if (!fit.measured) {
        if (frame) {
            frame->SetMessageText(fit.error ? fit.error->message
                                            : "В изображении нет ни одного отрезка: вписывать "
                                              "нечего");
        }
        return false;
    }
    fitted = fit.view;
    return true;
}

void CZorvikView::SetTextView(const ViewDefinition& view, PictureChange kind,
                              std::uint64_t gesture) {
    EditText([&view](zorvik::document::LsysDocument& text,
                     std::size_t system) { return text.SetView(system, view); },
             static_cast<int>(kind), gesture);
}

void CZorvikView::TextMoveBy(int sx, int sy, std::int32_t step, PictureChange kind) {
    ViewDefinition view;
    if (!CurrentTextView(view)) {
        return;
    }
    const double share = static_cast<double>(step) / kTextStepParts;
    view.centreX += sx * share * view.width;
    view.centreY += sy * share * view.width;
    SetTextView(view, kind, 0);
}

void CZorvikView::TextZoom(bool in, double share, PictureChange kind) {
    ViewDefinition view;
    if (!CurrentTextView(view)) {
        return;
    }
    share = std::clamp(share, 0.0, kLargestZoomShare);
    if (share <= 0.0) {
        return;
    }
    view.width = in ? view.width * (1.0 - share) : view.width / (1.0 - share);
    SetTextView(view, kind, 0);
}

void CZorvikView::TextRotate(double degrees, PictureChange kind) {
    const CZorvikDoc* document = GetDocument();
    const zorvik::engine::SystemDefinition* system = document ? document->ChosenSystem() : nullptr;
    if (!system) {
        return;
    }
    // Kept within a turn, as a heading is read.
    const double heading = std::fmod(system->heading + degrees, 360.0);
    EditText([heading](zorvik::document::LsysDocument& text,
                       std::size_t index) { return text.SetHeading(index, heading); },
             static_cast<int>(kind), 0);
}

void CZorvikView::TextDepth(int delta, PictureChange kind) {
    const CZorvikDoc* document = GetDocument();
    const zorvik::engine::SystemDefinition* system = document ? document->ChosenSystem() : nullptr;
    if (!system) {
        return;
    }
    const std::int64_t depth = system->depth + delta;
    if (depth < 0) {
        return;
    }
    EditText([depth](zorvik::document::LsysDocument& text,
                     std::size_t index) { return text.SetDepth(index, depth); },
             static_cast<int>(kind), 0);
}

void CZorvikView::TextDrag(int dx, int dy) {
    ViewDefinition view;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || !CurrentTextView(view)) {
        return;
    }
    // The grabbed point stays under the pointer: a pixel is width / client width steps.
    const double stepsPerPixel = view.width / client.Width();
    view.centreX -= dx * stepsPerPixel;
    view.centreY += dy * stepsPerPixel;
    SetTextView(view, PictureChange::Drag, m_dragGesture);
}

bool CZorvikView::TextZoomAbout(CPoint pixel, bool zoomIn, PictureChange kind) {
    ViewDefinition view;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || !CurrentTextView(view)) {
        return false;
    }
    const double perPixel = view.width / client.Width();
    const double dx = pixel.x - client.Width() / 2;
    const double dy = pixel.y - client.Height() / 2;
    const double x = view.centreX + dx * perPixel;
    const double y = view.centreY - dy * perPixel;
    view.width = zoomIn ? view.width / kZoomFactor : view.width * kZoomFactor;
    const double newPerPixel = view.width / client.Width();
    view.centreX = x - dx * newPerPixel;
    view.centreY = y + dy * newPerPixel;
    SetTextView(view, kind, 0);
    return true;
}

void CZorvikView::TextClickZoom(bool in) {
    TextZoom(in, kClickZoomShare, PictureChange::Single);
}

void CZorvikView::OnTextFit() {
    ViewDefinition view;
    if (FitTextView(view)) {
        SetTextView(view, PictureChange::Single, 0);
    }
}

// A new seed for a stochastic system: another case of the same rules, recorded in the text.
void CZorvikView::OnNewSeed() {
    const CZorvikDoc* document = GetDocument();
    const zorvik::engine::SystemDefinition* system = document ? document->ChosenSystem() : nullptr;
    if (!system || !ShowsTextSystem()) {
        return;
    }
    static std::mt19937 generator{std::random_device{}()};
    std::uint32_t seed = system->seed;
    while (seed == system->seed) {
        seed = static_cast<std::uint32_t>(generator());
    }
    EditText([seed](zorvik::document::LsysDocument& text,
                    std::size_t index) { return text.SetSeed(index, seed); },
             static_cast<int>(PictureChange::Single), 0);
}

bool CZorvikView::CanTakeNewSeed() const {
    return ShowsTextSystem() && m_compiled &&
           zorvik::engine::DescribeSystem(*m_compiled).stochastic;
}

std::string CZorvikView::DescribeTextState() const {
    const CZorvikDoc* document = GetDocument();
    const zorvik::engine::SystemDefinition* system = document ? document->ChosenSystem() : nullptr;
    if (!system) {
        return {};
    }
    std::string text = "Глубина " + std::to_string(system->depth);
    const TextDrawReport* report = m_screenDraw.ShownReport();
    if (report && report->measured && m_screenDraw.ShownSystem() == m_compiled) {
        text +=
            ", отрезков: " + ExactCount(report->segments) + ", ходов: " + ExactCount(report->moves);
    }
    return text;
}
