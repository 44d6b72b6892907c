#include "ModalDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace zorvik::test {
namespace {

// One queued step. It looks for its window when it is queued and again each time the active
// window of the application changes, which is the moment a modal window has been shown and
// activated.
class PendingStep : public QObject {
public:
    PendingStep(QPointer<QWidget> before, std::function<void(QWidget*)> step)
        : m_before(std::move(before)), m_step(std::move(step)) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &PendingStep::LookSoon);
        LookSoon();
    }

private:
    void LookSoon() { QTimer::singleShot(0, this, &PendingStep::Look); }

    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_step == nullptr || modal == nullptr || modal == m_before || !modal->isVisible() ||
            !modal->isActiveWindow()) {
            return;
        }
        // As a person waits for the window to be drawn, the events its opening caused (the
        // repaints of the window below among them) are handled before the step acts.
        QApplication::processEvents();
        if (m_step == nullptr || QApplication::activeModalWidget() != modal) {
            return;
        }
        std::function<void(QWidget*)> step = std::move(m_step);
        m_step = nullptr;
        setParent(nullptr);  // no longer pending
        deleteLater();
        step(modal);
    }

    QPointer<QWidget> m_before;
    std::function<void(QWidget*)> m_step;
};

// The steps not run yet, owned here so that a watchdog can discard them at the end of a test.
QObject& PendingSteps() {
    static QObject* owner = new QObject;
    return *owner;
}

int PendingStepCount() {
    return static_cast<int>(PendingSteps().findChildren<PendingStep*>().size());
}

}  // namespace

void WhenModal(std::function<void(QWidget*)> step) {
    auto* pending = new PendingStep(QApplication::activeModalWidget(), std::move(step));
    pending->setParent(&PendingSteps());
}

void AnswerMessageBox(QString* text) {
    WhenModal([text](QWidget* box) {
        auto* messageBox = qobject_cast<QMessageBox*>(box);
        EXPECT_NE(messageBox, nullptr);
        if (messageBox != nullptr) {
            *text = messageBox->text();
        }
        PressKey(box, Qt::Key_Return);
    });
}

void TypeFileName(QFileDialog* dialog, const std::string& path) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr) << "the file dialog has no name field";
    TypeInto(edit, QString::fromStdString(path));
    QTest::keyClick(edit, Qt::Key_Return);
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

// A single timer for the whole test, not a poll: it fires once, when a well-behaved test has
// long finished.
class ModalWatchdog::Deadline : public QObject {
public:
    Deadline() {
        constexpr int kDeadlineMilliseconds = 30000;
        QTimer::singleShot(kDeadlineMilliseconds, this, &Deadline::Expire);
    }

private:
    void Expire() {
        if (CloseLeftoverModals()) {
            ADD_FAILURE() << "a modal window stayed open";
        }
    }
};

ModalWatchdog::ModalWatchdog() : m_deadline(new Deadline) {}

ModalWatchdog::~ModalWatchdog() {
    delete m_deadline;
    EXPECT_FALSE(CloseLeftoverModals()) << "a modal window was left open";
    EXPECT_EQ(PendingStepCount(), 0) << "a step was queued for a modal window that never opened";
    qDeleteAll(PendingSteps().findChildren<PendingStep*>());
}

}  // namespace zorvik::test
