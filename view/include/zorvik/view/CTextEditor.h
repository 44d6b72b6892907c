#pragma once

#include <QPlainTextEdit>

// The text editor of the text pane: plain text in a fixed-width font with the line numbers in
// a margin on its left, and the place of an error underlined. Its own undo is off: typing is a
// step of the window's history, with the picture commands.
class CTextEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CTextEditor(QWidget* parent = nullptr);

    // Underlines the text from the column (1-based, in characters) to the end of the line
    // (1-based); line 0 takes the mark away.
    void MarkError(int line, int column);
    int MarkedLine() const { return m_markedLine; }
    // The margin's width for the numbers of every line.
    int LineNumberWidth() const;
    void PaintLineNumbers(QPaintEvent* event);

protected:
    // The undo and redo keys are left to the window's commands, which undo typing and the
    // picture's commands in one history.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateMargin();
    void UpdateNumbers(const QRect& rect, int dy);

    QWidget* m_numbers;
    int m_markedLine = 0;
};
