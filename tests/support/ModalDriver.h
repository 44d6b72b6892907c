#pragma once

#include <functional>
#include <string>

#include <QString>

#include "QtPrinters.h"

class QFileDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// Drives modal windows the way a user does. A modal window blocks the test in its own event
// loop, so the steps that act on it are queued before it opens and run from that loop as soon
// as the window has been shown and has become the active window: no timer polls for it.
namespace zorvik::test {

// Runs step on the next modal window other than the one active now, once it is shown and
// active.
void WhenModal(std::function<void(QWidget*)> step);

// Queues the answer to the message box that the next step opens: its text goes to *text and
// Enter closes it.
void AnswerMessageBox(QString* text);

// Types path into the file dialog's name field and presses Return, as a person does.
void TypeFileName(QFileDialog* dialog, const std::string& path);

QPushButton* FindButton(QWidget* window, const QString& text);

// Clicks into the edit, selects its whole text with Ctrl+A and types text over it.
void TypeInto(QLineEdit* edit, const QString& text);
void Click(QWidget* widget);
// A key press and release at the widget that has the keyboard focus (or the window).
void PressKey(QWidget* window, int key);

// Closes every modal window still open (after a failed step); true if one was.
bool CloseLeftoverModals();

// Held by every test that opens modal windows. If a modal window is still open when its time
// is up, the test fails and the window is closed, so a failed step cannot hang the run. When
// it ends, a modal window left open or a queued step whose window never opened fails the test.
class ModalWatchdog {
public:
    ModalWatchdog();
    ~ModalWatchdog();
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

private:
    class Deadline;
    Deadline* m_deadline;
};

}  // namespace zorvik::test
