#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

// The program's help viewer: a window of its own that shows an HTML manual from local files,
// with its pictures, and follows the manual's links inside it. Nothing is fetched from a
// network. Esc closes it.
class CHelpWindow : public QWidget {
    Q_OBJECT

public:
    // The manual of an installed program and of the build tree alike: help/index.html in
    // share/zorvik beside the executable's bin/.
    static QString ManualFile();

    // Shows the manual in the one help window of owner (created on the first call, brought to
    // the front on later ones) and returns that window. A manual that is missing is said so
    // in the window, with the file that was looked for.
    static CHelpWindow* Show(const QString& manualFile, QWidget* owner);

    QTextBrowser* Browser() const { return m_browser; }

private:
    explicit CHelpWindow(QWidget* owner);
    void Load(const QString& manualFile);
    // Puts the window, before its first show, whole on the owner's screen over the owner.
    void PlaceOver(QWidget* owner);

    QTextBrowser* m_browser;
};
