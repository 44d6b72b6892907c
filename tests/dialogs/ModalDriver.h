#pragma once

#include <functional>

#include <QString>

class QObject;
class QWidget;
class QLineEdit;
class QPushButton;

// Drives modal dialogs the way a user does. A modal dialog blocks the test in its own event
// loop, so the steps that act on it are queued before it opens and run from that loop.
namespace zorvik::test {

// Runs step on the next modal window other than the one active now, once it is shown and
// active. A window that does not appear within a few seconds fails the test.
void WhenModal(std::function<void(QWidget*)> step);

// Queues the answer to the message box that the next step opens: its text goes to *text and
// Enter closes it.
void AnswerMessageBox(QString* text);

QPushButton* FindButton(QWidget* window, const QString& text);

// Clicks into the edit, selects its whole text with Ctrl+A and types text over it.
void TypeInto(QLineEdit* edit, const QString& text);
void Click(QWidget* widget);
// A key press and release at the widget that has the keyboard focus (or the window).
void PressKey(QWidget* window, int key);

// Closes every modal window still open (after a failed step); true if one was.
bool CloseLeftoverModals();

// Keeps a failed test from hanging in a dialog's loop: if a modal window is still open when
// the watchdog's time is up, the test fails and the window is closed.
class ModalWatchdog {
public:
    ModalWatchdog();
    ~ModalWatchdog();
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

private:
    QObject* m_context;
};

}  // namespace zorvik::test
