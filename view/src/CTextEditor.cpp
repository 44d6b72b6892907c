/*
 * Extends a plain text editor with a margin of line numbers and a mark for one faulty place in the
 * text. The margin is a child widget that hands its painting back to the editor, lies in the space
 * left by the viewport's margins, and follows the text through the editor's update and block count
 * signals. The editor keeps no undo history and passes the undo and redo keys on. m_markedLine
 * links the two parts: MarkError sets it and the margin paints that number red.
 */
#include "zorvik/view/CTextEditor.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

namespace {

// The margin around the line numbers, pixels.
constexpr int kNumberPadding = 6;
// The digits the margin has room for at least, so that it does not widen at line 10.
constexpr int kLeastDigits = 2;

// The margin of line numbers, painted by its editor.
class LineNumberMargin : public QWidget {
public:
    explicit LineNumberMargin(CTextEditor* editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return {m_editor->LineNumberWidth(), 0}; }

protected:
    // The block geometry that the painting needs is protected in QPlainTextEdit, so the editor
    // does the work.
    void paintEvent(QPaintEvent* event) override { m_editor->PaintLineNumbers(event); }

private:
    CTextEditor* m_editor;
};

}  // namespace

CTextEditor::CTextEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_numbers(new LineNumberMargin(this)) {
    setObjectName(QStringLiteral("textEditor"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The editor would otherwise record a second history of its own; event() lets the undo keys
    // through for the same reason.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this](int) { UpdateMargin(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &CTextEditor::UpdateNumbers);
    UpdateMargin();
}

// For 1000 lines the loop divides three times and gives 4 digits; with a digit 8 pixels wide the
// margin is 2 * 6 + 4 * 8 = 44 pixels.
int CTextEditor::LineNumberWidth() const {
    int digits = 1;
    for (int lines = std::max(1, blockCount()); lines >= 10; lines /= 10) {
        ++digits;
    }
    digits = std::max(digits, kLeastDigits);
    return 2 * kNumberPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void CTextEditor::UpdateMargin() {
    setViewportMargins(LineNumberWidth(), 0, 0, 0);
}

void CTextEditor::UpdateNumbers(const QRect& rect, int dy) {
    // A scroll moves the pixels already painted, and Qt repaints the strip uncovered; any other
    // update repaints the rows beside rect.
    if (dy != 0) {
        m_numbers->scroll(0, dy);
    } else {
        m_numbers->update(0, rect.y(), m_numbers->width(), rect.height());
    }
    if (rect.contains(viewport()->rect())) {
        UpdateMargin();
    }
}

bool CTextEditor::event(QEvent* event) {
    // Accepting this event would claim the key for the editor, as QPlainTextEdit does for undo and
    // redo. Ignored, it goes on to the shortcuts of the window. Ctrl+Y and Ctrl+Shift+Z are tested
    // by name because the platform's redo binding may lack one of them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool history = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                             (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier) ||
                             (key->key() == Qt::Key_Z &&
                              key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier));
        if (history) {
            event->ignore();
            return false;
        }
    }
    return QPlainTextEdit::event(event);
}

// A change of the viewport's margins also arrives here, as the viewport's own resize, so the
// number column widens along with the margin.
void CTextEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    m_numbers->setGeometry(QRect(area.left(), area.top(), LineNumberWidth(), area.height()));
}

void CTextEditor::PaintLineNumbers(QPaintEvent* event) {
    QPainter painter(m_numbers);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber() + 1;
    // contentOffset takes the block from document to viewport coordinates, which the margin shares
    // vertically. Later blocks need no such lookup: each begins where the one before ended.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.setPen(number == m_markedLine ? QColor(Qt::red)
                                                  : palette().color(QPalette::PlaceholderText));
            painter.drawText(0, top, m_numbers->width() - kNumberPadding, fontMetrics().height(),
                             Qt::AlignRight, QString::number(number));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

// Both line and column count from 1. A line of 0, or one past the end of the text, removes the
// mark, since the empty list replaces the old selections.
void CTextEditor::MarkError(int line, int column) {
    m_markedLine = line;
    QList<QTextEdit::ExtraSelection> marks;
    const QTextBlock block = line > 0 ? document()->findBlockByNumber(line - 1) : QTextBlock();
    if (block.isValid()) {
        QTextEdit::ExtraSelection mark;
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(Qt::red);
        mark.cursor = QTextCursor(block);
        // Columns count code points; the block counts UTF-16 units, two for a character outside
        // the basic plane, so walk the line to the column's unit.
        const QString text = block.text();
        int from = 0;
        // In a line of "a", a character outside the basic plane and "b", column 3 steps over 1 and
        // then 2 units, so from is 3, the unit of "b".
        for (int point = 1; point < column && from < text.size(); ++point) {
            from += text.at(from).isHighSurrogate() && from + 1 < text.size() ? 2 : 1;
        }
        mark.cursor.setPosition(block.position() + from);
        // At least one character is marked: at the end of a line the mark takes the one before.
        int to = block.position() + block.length() - 1;
        if (to <= block.position() + from) {
            // On an earlier line the selection takes in the line's end. The last line has nothing
            // after it: for a sole line "F=" and column 3, from and to are both 2, so the start
            // moves back to 1 and "=" is marked.
            to = std::min(block.position() + from + 1, document()->characterCount() - 1);
            if (to <= block.position() + from && from > 0) {
                mark.cursor.setPosition(block.position() + from - 1);
            }
        }
        mark.cursor.setPosition(to, QTextCursor::KeepAnchor);
        marks.push_back(mark);
    }
    setExtraSelections(marks);
    m_numbers->update();
}
