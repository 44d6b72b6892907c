// Text documents in the window: the text pane, typing as steps of the history, the picture
// commands on a text system (they edit its key lines), the collection's list and a new seed.
#include <QAction>
#include <QMainWindow>
#include <QWidget>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "zorvik/core/DigitGrouping.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/engine/RuleCheck.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CDrawJob.h"
#include "zorvik/view/CHistory.h"
#include "zorvik/view/CTextPane.h"
#include "zorvik/view/CTextReadJob.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/JobProgress.h"
#include "zorvik/view/PictureCommand.h"
#include "zorvik/view/PictureCost.h"

namespace {

using zorvik::engine::ViewDefinition;

// The narrowest the picture gets beside the text pane, pixels.
constexpr int kPictureMinimumWidth = 160;

std::string Utf8(char32_t symbol) {
    return QString::fromUcs4(&symbol, 1).toStdString();
}

// "1 «[» без «]»", as the editor dialog says it of the four strings.
std::string BracketWarning(const WordBracketCheck& check) {
    std::string where =
        check.axiom
            ? std::string("Аксиома")
            : "Правило " + Utf8(check.predecessor) +
                  (check.line > 0 ? " (строка " + std::to_string(check.line) + ")" : std::string());
    std::string counts;
    if (check.unmatchedClose > 0) {
        counts = std::to_string(check.unmatchedClose) + " «]» без «[»";
    }
    if (check.unclosedOpen > 0) {
        counts +=
            (counts.empty() ? "" : ", ") + std::to_string(check.unclosedOpen) + " «[» без «]»";
    }
    return where + ": " + counts + ": скобки не сбалансированы, рисуется как есть.";
}

std::string BadEntryLine(const zorvik::document::LsysBadEntry& entry) {
    return "строка " + std::to_string(entry.line) + ", столбец " + std::to_string(entry.column) +
           ": «" + entry.name + "»: " + entry.reason;
}

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Whether two definitions compile to the same system. withPlaces: the rules also stand at the
// same lines and columns, which the compiler's messages name.
bool SameDefinition(const zorvik::engine::SystemDefinition& a,
                    const zorvik::engine::SystemDefinition& b, bool withPlaces) {
    const auto sameRule = [withPlaces](const zorvik::engine::RuleDefinition& x,
                                       const zorvik::engine::RuleDefinition& y) {
        return x.predecessor == y.predecessor && x.leftContext == y.leftContext &&
               x.rightContext == y.rightContext && x.successor == y.successor &&
               x.probability.has_value() == y.probability.has_value() &&
               (!x.probability || SameBits(*x.probability, *y.probability)) &&
               x.probabilityUnits == y.probabilityUnits &&
               (!withPlaces || (x.line == y.line && x.column == y.column));
    };
    const auto sameView = [](const std::optional<ViewDefinition>& x,
                             const std::optional<ViewDefinition>& y) {
        return x.has_value() == y.has_value() &&
               (!x || (SameBits(x->centreX, y->centreX) && SameBits(x->centreY, y->centreY) &&
                       SameBits(x->width, y->width)));
    };
    return a.name == b.name && a.dialect == b.dialect && a.axiom == b.axiom &&
           SameBits(a.angle, b.angle) && a.depth == b.depth && SameBits(a.heading, b.heading) &&
           a.drawSymbols == b.drawSymbols && a.moveSymbols == b.moveSymbols &&
           a.ignoreSymbols == b.ignoreSymbols && a.seed == b.seed &&
           std::equal(a.rules.begin(), a.rules.end(), b.rules.begin(), b.rules.end(), sameRule) &&
           sameView(a.view, b.view) && a.startX == b.startX && a.startY == b.startY &&
           a.scale == b.scale;
}

}  // namespace

void CZorvikView::EnsureTextPane() {
    if (m_textPane) {
        return;
    }
    CFrameWnd* frame = GetParentFrame();
    QMainWindow* window = frame ? frame->GetWidget() : nullptr;
    if (!window) {
        return;
    }
    InstallStopKey(window);
    // The dock gives way before the picture does: a pane widened and a window made small leave
    // the picture this much room.
    if (QWidget* picture = GetWidget()) {
        picture->setMinimumWidth(kPictureMinimumWidth);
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

// Sets the pane by the kind of document alone, whatever the user chose with OnViewTextPane before.
void CZorvikView::UpdateTextPaneVisibility() {
    const CZorvikDoc* document = GetDocument();
    if (m_textPane) {
        m_textPane->setVisible(document && document->IsTextDocument());
    }
}

void CZorvikView::ShowDocumentText() {
    CZorvikDoc* document = GetDocument();
    // Another document: what the status bar said of the picture before is over.
    EndPictureMessage();
    EnsureTextPane();
    m_compiled.reset();
    m_pictureCache.reset();
    m_compiledDefinition.reset();
    m_compileError.reset();
    m_shownNames.clear();
    // A read of the document before is not this one's.
    m_textReads->Drop();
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
    // The entries of a collection that were left out: named in the status bar, listed in the
    // pane (TextWarning) until the text is typed over.
    const std::vector<zorvik::document::LsysBadEntry>& bad = document->Text()->BadEntries();
    if (!bad.empty()) {
        const std::string first = zorvik::document::DescribeBadEntry(document->GetTitle(), bad[0]);
        ShowPictureMessage(bad.size() == 1
                               ? first
                               : "Пропущено записей с ошибками: " + std::to_string(bad.size()) +
                                     " (список под текстом); первая: " + first);
    }
}

// After every reading of the text and every change of the chosen system: the pane shows
// them, a changed system is compiled (a system that does not compile keeps the picture before)
// and the fault of the text, if any, is marked in the pane and named in the status bar. A
// system that compiles as it did is kept, and so is its picture: a comment typed or another
// system edited does not draw it again.
void CZorvikView::RefreshText() {
    CZorvikDoc* document = GetDocument();
    if (!document || !document->Text()) {
        return;
    }
    zorvik::document::TypedTextDocument& text = *document->Text();
    const zorvik::engine::SystemDefinition* system = text.ChosenSystem();
    // The picture is chosen again when the chosen system changed or no longer compiles to the
    // same system; what it compiled serves every draw of that system until then.
    if (!system) {
        m_compileError.reset();
    } else if (!m_compiled || !m_compiledDefinition || m_compiledChosen != text.Chosen() ||
               !SameDefinition(*system, *m_compiledDefinition, m_compileError.has_value())) {
        zorvik::engine::PictureChoice chosen =
            zorvik::engine::ChoosePicture(*system, nullptr, system->view);
        m_compileError = chosen.error;
        // An edit that does not compile keeps the picture before; another system chosen that
        // does not compile (or needs no compiling) shows none rather than the one before it.
        if (chosen.compiled || m_compiledChosen != text.Chosen()) {
            m_compiled = std::move(chosen.compiled);
            m_pictureCache = std::make_shared<zorvik::engine::PictureCache>();
        }
        m_compiledDefinition = *system;
        m_compiledChosen = text.Chosen();
    }
    if (!m_textPane) {
        return;
    }
    m_textPane->ShowText(text.TypedText());
    const std::vector<zorvik::engine::SystemDefinition>& systems = text.Reading().Systems();
    const bool sameNames =
        std::equal(systems.begin(), systems.end(), m_shownNames.begin(), m_shownNames.end(),
                   [](const auto& each, const std::string& name) { return each.name == name; });
    if (!sameNames) {
        QStringList names;
        m_shownNames.clear();
        for (const zorvik::engine::SystemDefinition& each : systems) {
            names << QString::fromStdString(each.name);
            m_shownNames.push_back(each.name);
        }
        m_textPane->ShowSystems(names, static_cast<int>(text.Chosen()));
    } else {
        m_textPane->ShowChosen(static_cast<int>(text.Chosen()));
    }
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
    const std::string warning = TextWarning();
    if (warning != m_shownWarning) {
        m_shownWarning = warning;
        m_textPane->ShowWarning(warning);
    }
}

std::string CZorvikView::TextWarning() const {
    const CZorvikDoc* document = GetDocument();
    if (!document || !document->Text()) {
        return {};
    }
    std::vector<std::string> lines;
    const std::vector<zorvik::document::LsysBadEntry>& bad = document->Text()->BadEntries();
    if (!bad.empty()) {
        lines.push_back("Записи с ошибками пропущены (" + std::to_string(bad.size()) + "):");
        for (const zorvik::document::LsysBadEntry& entry : bad) {
            lines.push_back(BadEntryLine(entry));
        }
    }
    // A text with an error shows that; its brackets are looked at once it reads.
    const zorvik::engine::SystemDefinition* system = document->ChosenSystem();
    if (system && !document->Text()->Error()) {
        for (const WordBracketCheck& check : CheckBrackets(*system)) {
            lines.push_back(BracketWarning(check));
        }
    }
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

// A key is echoed by the editor already; here it becomes the typed text and a step of the
// history, and the text is read off the GUI thread. Nothing else waits for it.
void CZorvikView::OnTextEdited(int position, int added, bool endsRun) {
    CZorvikDoc* document = GetDocument();
    if (!document || !document->Text() || !m_textPane) {
        return;
    }
    zorvik::document::TypedTextDocument& text = *document->Text();
    const CZorvikDoc::State before = document->CurrentState();
    text.TypeText(m_textPane->Text());
    const CZorvikDoc::State after = document->CurrentState();
    if (after != before) {
        // A line end typed or a piece cut out ends the run of typing that one undo takes back.
        const int start = endsRun ? -1 : position;
        const int end = endsRun ? -1 : position + added;
        m_undoStack->push(
            new PictureCommand(*this, PictureCommand::kTypingId, 0, before, after, start, end));
    }
    m_textReads->Request(text.TypedText(), text.Reading().FileName(), text.Generation());
}

bool CZorvikView::ApplyTextReading(zorvik::document::TypedTextDocument::TextReading&& reading) {
    CZorvikDoc* document = GetDocument();
    if (!document || !document->Text() || !document->Text()->ApplyRead(std::move(reading))) {
        return false;
    }
    document->TextChanged();
    RefreshText();
    RedrawWindow(RDW_INVALIDATE);
    return true;
}

// Choosing a system is not a history step of its own; the choice is saved in the snapshots of
// later changes. A negative index is stopped before the cast, which would turn -1 into a huge
// number.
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
    // A key line is edited in the reading of the text as typed: read now what is unread.
    zorvik::document::TypedTextDocument& text = *document->Text();
    if (text.ReadPending()) {
        m_textReads->Drop();
        text.Settle();
        document->TextChanged();
        RefreshText();
    }
    const CZorvikDoc::State before = document->CurrentState();
    if (std::optional<std::string> problem = text.EditChosen(edit)) {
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

std::string CZorvikView::DescribeDrawCost() const {
    bool fitted = false;
    const std::shared_ptr<const zorvik::engine::Picture> shown = DocumentPicture(fitted).picture;
    if (!shown) {
        return {};  // a text document without a system
    }
    // Counts that take a measure are those of the last draw of this picture.
    std::optional<zorvik::engine::PictureCount> measured;
    const DrawReport* report = m_screenDraw.ShownReportOf(*shown);
    if (report && report->measured) {
        measured = zorvik::engine::PictureCount{
            DrawOutcome::Done(), report->segments, report->moves, report->beyond, true,
            report->expected};
    }
    return DescribePictureCost(*shown, measured);
}
