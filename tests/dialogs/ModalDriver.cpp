/*
 * Lets a test act on a window whose modal call blocks it. WhenModal queues a timer that fires once
 * an event loop runs, and Poll re-arms itself until a new modal window is active and then hands it
 * to the step. A step may queue another before it opens a message box, whose own loop then runs
 * that one.
 */
#include "ModalDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace zorvik::test {
namespace {

constexpr int kPollMilliseconds = 10;
constexpr int kPatienceMilliseconds = 5000;

// Gives up after 5000 / 10 = 500 retries. The QPointer becomes null when the earlier window is
// destroyed, so a new window at the same address is not mistaken for it.
void Poll(QPointer<QWidget> before, std::function<void(QWidget*)> step, int waited) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != before && modal->isVisible() && modal->isActiveWindow()) {
        step(modal);
        return;
    }
    if (waited >= kPatienceMilliseconds) {
        ADD_FAILURE() << "no modal window appeared";
        return;
    }
    QTimer::singleShot(kPollMilliseconds, qApp, [before, step = std::move(step), waited]() mutable {
        Poll(before, std::move(step), waited + kPollMilliseconds);
    });
}

}  // namespace

void WhenModal(std::function<void(QWidget*)> step) {
    // Taken now and not in the timer, when the awaited window may already be open and would count
    // as the old one.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QTimer::singleShot(
        0, qApp, [before, step = std::move(step)]() mutable { Poll(before, std::move(step), 0); });
}

void AnswerMessageBox(QString* text) {
    WhenModal([text](QWidget* box) {
        auto* messageBox = qobject_cast<QMessageBox*>(box);
        EXPECT_NE(messageBox, nullptr);
        if (messageBox != nullptr) {
            *text = messageBox->text();
        }
        // Sent even if the cast failed, so that an unexpected window gets a key that may close it.
        PressKey(box, Qt::Key_Return);
    });
}

QPushButton* FindButton(QWidget* window, const QString& text) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

void TypeInto(QLineEdit* edit, const QString& text) {
    Click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        // Typing an empty text sends no keys and would leave the selected text in place.
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(edit, text);
    }
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

void PressKey(QWidget* window, int key) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr ? target : window, static_cast<Qt::Key>(key));
}

bool CloseLeftoverModals() {
    bool any = false;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        any = true;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(QDialog::Rejected);
        } else {
            modal->close();
        }
        QApplication::processEvents();
    }
    return any;
}

// The timer is tied to the context object, so deleting that in the destructor cancels it.
ModalWatchdog::ModalWatchdog() : m_context(new QObject) {
    constexpr int kWatchdogMilliseconds = 20000;
    QTimer::singleShot(kWatchdogMilliseconds, m_context, [] {
        if (CloseLeftoverModals()) {
            ADD_FAILURE() << "a modal window was left open";
        }
    });
}

ModalWatchdog::~ModalWatchdog() {
    delete m_context;
}

}  // namespace zorvik::test
