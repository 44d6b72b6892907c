/*
 * Builds a dock with the text editor, the list of the systems in the text and two message lines,
 * and turns the user's actions in them into signals. Edits leave as textEdited and a choice in the
 * list as systemChosen, while the Show methods bring in state from outside. These set m_showing
 * around their changes to the editor or the list, so that a change made by the program is not
 * reported as the user's. The editor holds bare line feeds; m_crlf remembers whether Text must
 * give back CR LF.
 */
#include "zorvik/view/CTextPane.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

#include "zorvik/view/CTextEditor.h"

namespace {

// The pane's width at first, pixels: room for a rule of some forty characters.
constexpr int kPaneWidth = 360;
// The list's height when it shows, in rows of names.
constexpr int kListRows = 6;

}  // namespace

CTextPane::CTextPane(QWidget* parent)
    : QDockWidget(QStringLiteral("Текст L-системы"), parent),
      m_editor(new CTextEditor),
      m_systems(new QListWidget),
      m_message(new QLabel),
      m_warning(new QLabel) {
    setObjectName(QStringLiteral("textPane"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_systems->setObjectName(QStringLiteral("systemList"));
    m_systems->setToolTip(QStringLiteral("Системы файла: выбранная рисуется"));
    m_message->setObjectName(QStringLiteral("textMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_warning->setObjectName(QStringLiteral("textWarning"));
    m_warning->setWordWrap(true);
    m_warning->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_warning->setStyleSheet(QStringLiteral("color: #8a5a00"));
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_systems);
    splitter->addWidget(m_editor);
    splitter->setStretchFactor(1, 1);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_message);
    layout->addWidget(m_warning);
    setWidget(body);
    // The list is still empty here, so sizeHintForRow gives -1 and the height is estimated at two
    // font heights a row: with a font 15 pixels high, 15 * 2 * 6 = 180.
    m_systems->setMaximumHeight(m_systems->sizeHintForRow(0) > 0
                                    ? m_systems->sizeHintForRow(0) * kListRows
                                    : m_systems->fontMetrics().height() * 2 * kListRows);
    m_systems->hide();
    m_systems->installEventFilter(this);
    m_message->hide();
    m_warning->hide();
    body->setMinimumWidth(kPaneWidth / 2);
    resize(kPaneWidth, height());
    connect(m_editor->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                if (m_showing) {
                    return;
                }
                // The characters added, not the whole text: a key costs the same in a large
                // document.
                QString inserted;
                if (added > 0) {
                    QTextCursor cursor(m_editor->document());
                    // The counts of contentsChange can take in the document's closing separator,
                    // which a cursor cannot pass. For "ab" characterCount is 3, so last is 2 and
                    // an added count of 3 is cut to 2.
                    const int last = m_editor->document()->characterCount() - 1;
                    cursor.setPosition(std::min(position, last));
                    cursor.setPosition(std::min(position + added, last), QTextCursor::KeepAnchor);
                    inserted = cursor.selectedText();
                }
                // selectedText gives a line end as a paragraph separator, hence the first test.
                // The flag is also true when more than one character went, as when a selection of
                // five is deleted; a plain Backspace within a line leaves it false.
                emit textEdited(position, removed, added,
                                inserted.contains(QChar::ParagraphSeparator) ||
                                    inserted.contains(QLatin1Char('\n')) || removed > 1);
            });
    connect(m_systems, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, which is no choice.
        if (!m_showing && row >= 0) {
            emit systemChosen(row);
        }
    });
}

bool CTextPane::eventFilter(QObject* watched, QEvent* event) {
    // An accepted ShortcutOverride makes Qt deliver the key to the list as an ordinary press
    // instead of firing a window shortcut bound to it. The keypad's keys count as plain, while
    // Ctrl+Home and the like pass through.
    if (watched == m_systems && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        switch (key->key()) {
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                if (plain) {
                    event->accept();
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void CTextPane::ShowText(const std::string& text) {
    // Set before the comparison, because Text() converts by this flag: with "a" and "b" on two
    // lines in the editor, a CR LF text of the same lines compares equal, and the cursor is left
    // alone.
    m_crlf = text.find("\r\n") != std::string::npos;
    if (Text() == text) {
        return;
    }
    QString shown = QString::fromUtf8(text);
    if (m_crlf) {
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // A key line edited by the picture's keys, or an undo, leaves the text where it was.
    const int position = m_editor->textCursor().position();
    const int scrolled = m_editor->verticalScrollBar()->value();
    m_showing = true;
    m_editor->setPlainText(shown);
    QTextCursor cursor = m_editor->textCursor();
    // The new text may be shorter than the old, so the position is held to the last valid one. The
    // scroll bar is set after the cursor, since setTextCursor may itself scroll to make the cursor
    // visible.
    cursor.setPosition(std::min(position, m_editor->document()->characterCount() - 1));
    m_editor->setTextCursor(cursor);
    m_editor->verticalScrollBar()->setValue(scrolled);
    m_showing = false;
}

std::string CTextPane::Text() const {
    QString text = m_editor->toPlainText();
    if (m_crlf) {
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    return text.toStdString();
}

void CTextPane::ShowSystems(const QStringList& names, int chosen) {
    m_showing = true;
    QStringList now;
    for (int i = 0; i < m_systems->count(); ++i) {
        now << m_systems->item(i)->text();
    }
    // The items are rebuilt only for different names; the same names keep the list's items and
    // just move the row. One name leaves no choice, so the list then hides.
    if (now != names) {
        m_systems->clear();
        m_systems->addItems(names);
    }
    m_systems->setCurrentRow(chosen);
    m_systems->setVisible(names.size() > 1);
    m_showing = false;
}

void CTextPane::ShowChosen(int chosen) {
    m_showing = true;
    m_systems->setCurrentRow(chosen);
    // The flag is cleared outright, not restored to its former value, so these methods must not be
    // called from inside one another.
    m_showing = false;
}

void CTextPane::ShowError(const std::string& message, int line, int column) {
    m_message->setText(QString::fromStdString(message));
    m_message->setVisible(!message.empty());
    m_editor->MarkError(message.empty() ? 0 : line, column);
}

void CTextPane::ShowWarning(const std::string& warning) {
    m_warning->setText(QString::fromStdString(warning));
    m_warning->setVisible(!warning.empty());
}

void CTextPane::GoToLine(int line) {
    // Lines count from 1 and blocks from 0; a line of 0 or past the end finds no block and leaves
    // the cursor where it is.
    const QTextBlock block = m_editor->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) {
        return;
    }
    QTextCursor cursor(block);
    m_editor->setTextCursor(cursor);
    m_editor->centerCursor();
}
