// Text documents in the window: the text pane, typing as steps of the history, the picture
// commands on a text system (they edit its key lines), the collection's list and a new seed.
#include <QAction>
#include <QMainWindow>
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
#include "zorvik/view/CHistory.h"
#include "zorvik/view/CTextPane.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/JobProgress.h"
#include "zorvik/view/PictureCommand.h"
#include "zorvik/view/PictureCost.h"

namespace {

using zorvik::engine::ViewDefinition;

std::string ExactCount(const zorvik::engine::ExactInteger& value) {
    return zorvik::GroupDigits(value.ToString(), " ");
}

}  // namespace

bool CZorvikView::ShowsTextSystem() const {
    const CZorvikDoc* document = GetDocument();
    return document && document->IsTextDocument() && !document->ShowsFrcPicture();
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
    m_pictureCache.reset();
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
            m_pictureCache = std::make_shared<zorvik::engine::PictureCache>();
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
    } else if (m_screenDraw.DrawError()) {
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
    const CZorvikDoc::State before = document->CurrentState();
    document->Text()->SetTypedText(m_textPane->Text());
    document->TextChanged();
    const CZorvikDoc::State after = document->CurrentState();
    RefreshText();
    if (after != before) {
        // A line end typed or a piece cut out ends the run of typing that one undo takes back.
        const int start = endsRun ? -1 : position;
        const int end = endsRun ? -1 : position + added;
        m_undoStack->push(
            new PictureCommand(*this, PictureCommand::kTypingId, 0, before, after, start, end));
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

bool CZorvikView::EditText(const zorvik::document::TypedTextDocument::KeyEdit& edit, int kind,
                           std::uint64_t gesture) {
    CZorvikDoc* document = GetDocument();
    if (!document || !document->Text()) {
        return false;
    }
    const CZorvikDoc::State before = document->CurrentState();
    if (std::optional<std::string> problem = document->Text()->EditChosen(edit)) {
        if (CFrameWnd* frame = GetParentFrame()) {
            frame->SetMessageText(*problem);
        }
        return false;
    }
    document->TextChanged();
    const CZorvikDoc::State after = document->CurrentState();
    RefreshText();
    if (after != before) {
        m_undoStack->push(new PictureCommand(*this, kind, gesture, before, after));
    }
    RepaintNow();
    return true;
}

// A new seed for a stochastic system: another case of the same rules, recorded in the text.
void CZorvikView::OnNewSeed() {
    const CZorvikDoc* document = GetDocument();
    const zorvik::engine::SystemDefinition* system = document ? document->ChosenSystem() : nullptr;
    const auto picture = ShownPicture().picture;
    if (!system || !picture || !picture->Stochastic()) {
        return;
    }
    static std::mt19937 generator{std::random_device{}()};
    std::uint32_t seed = system->seed;
    while (seed == system->seed) {
        seed = static_cast<std::uint32_t>(generator());
    }
    ApplyEdit(picture->Reseeded(seed), PictureChange::Single);
}

bool CZorvikView::CanTakeNewSeed() const {
    const auto picture = ShownPicture().picture;
    return picture && picture->Stochastic();
}

std::string CZorvikView::DescribeTextState() const {
    const CZorvikDoc* document = GetDocument();
    const zorvik::engine::SystemDefinition* system = document ? document->ChosenSystem() : nullptr;
    if (!system) {
        return {};
    }
    std::string text = "Глубина " + std::to_string(system->depth);
    bool fitted = false;
    const std::shared_ptr<const zorvik::engine::Picture> shown = DocumentPicture(fitted).picture;
    const DrawReport* report = shown ? m_screenDraw.ShownReportOf(*shown) : nullptr;
    if (report && report->measured) {
        text +=
            ", отрезков: " + ExactCount(report->segments) + ", ходов: " + ExactCount(report->moves);
    }
    return text;
}
