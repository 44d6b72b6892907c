#pragma once

#include <QDockWidget>
#include <QStringList>
#include <string>

class CTextEditor;
class QLabel;
class QListWidget;

// The pane beside the picture for text documents, dockable like the toolbar: the list of the
// collection's systems (shown when there are several), the text with its line numbers, and the
// message of the text's error. The pane only shows and reports; the view decides.
class CTextPane : public QDockWidget {
    Q_OBJECT

public:
    explicit CTextPane(QWidget* parent = nullptr);

    // Shows text (UTF-8, line ends as the file has them) unless the editor holds it already,
    // keeping the cursor where it was as far as the text allows.
    void ShowText(const std::string& text);
    // The editor's text in the file's line ends.
    std::string Text() const;
    void ShowSystems(const QStringList& names, int chosen);
    // The same names, another one chosen.
    void ShowChosen(int chosen);
    // The error's message under the text and its place underlined; an empty message clears.
    void ShowError(const std::string& message, int line, int column);
    // A warning under the text, in a colour of its own: the text draws, but something in it is
    // seldom meant (brackets that do not balance, entries of a collection left out). One line
    // each; empty hides it.
    void ShowWarning(const std::string& warning);
    // Puts the cursor at the start of a line (1-based) and shows it.
    void GoToLine(int line);

    CTextEditor* Editor() const { return m_editor; }
    QListWidget* Systems() const { return m_systems; }
    QLabel* Message() const { return m_message; }
    QLabel* Warning() const { return m_warning; }

protected:
    // The list's own keys (Home, End, Page Up, Page Down) move in the list: the window's
    // shortcuts on them ("По размеру окна" on Home) do not take them from it.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The user changed the text: at position (in the editor's characters), removed and added
    // characters; endsRun when the edit ends a run of typing (a line end typed, or more than
    // one character cut or replaced).
    void textEdited(int position, int removed, int added, bool endsRun);
    void systemChosen(int index);

private:
    CTextEditor* m_editor;
    QListWidget* m_systems;
    QLabel* m_message;
    QLabel* m_warning;
    bool m_showing = false;  // the pane is putting text in: not the user's edit
    bool m_crlf = false;     // the file's lines end with CR LF
};
