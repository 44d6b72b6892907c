/*
 * Drives the step dialog with key presses and clicks, then checks what DoModal returns and what is
 * left in m_step. Each test hands its user actions to WhenModal before it calls DoModal, because
 * that call returns only after those actions have closed the dialog. What can be seen only while
 * the dialog is open is copied into locals and compared afterwards. The tests cover the opening
 * state, accepted and refused text, the ways to cancel, and the owner window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ModalDriver.h"
#include "zorvik/dialogs/CStepDialog.h"
#include "zorvik/framework/CDataExchange.h"
#include "zorvik/resources/resource.h"

using namespace zorvik::test;

namespace {

// Called only from inside the WhenModal callbacks, while the dialog is open. The result is null if
// the control is not a line edit.
QLineEdit* StepEdit(const CStepDialog& dialog) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_STEP));
}

class StepDialogTest : public ::testing::Test {
protected:
    // A dialog left open by a failed test is closed here, so that it cannot disturb the next one,
    // and is itself counted as a failure.
    void TearDown() override {
        EXPECT_FALSE(CloseLeftoverModals());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    ModalWatchdog m_watchdog;
};

// The amount's field has the focus with its pre-fill selected, and its unit stands beside it:
// Enter alone accepts the pre-fill, typed digits replace it.
TEST_F(StepDialogTest, OpensWithTheAmountFocusedAndSelectedAndItsUnitBesideIt) {
    // The empty string stands for pressing Enter without typing anything.
    for (const QString& typed : {QString(), QStringLiteral("200000")}) {
        CStepDialog dialog;
        dialog.m_step = 1000;
        dialog.m_unit = "градусов";
        QString shownText;
        QString selectedText;
        bool fieldFocused = false;
        QString caption;
        QString unit;
        WhenModal([&](QWidget* window) {
            caption = window->windowTitle();
            shownText = StepEdit(dialog)->text();
            selectedText = StepEdit(dialog)->selectedText();
            fieldFocused = QApplication::focusWidget() == StepEdit(dialog);
            // If the label is missing, unit stays empty and the comparison below fails.
            if (auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(IDC_STEP_UNIT))) {
                unit = label->text();
            }
            if (!typed.isEmpty()) {
                // The keys go to whatever has the focus, as they would for a user who has not
                // clicked. Were the pre-fill not selected, the digits would join it, for example
                // as 1000200000, which is still a valid integer; only the check of m_step would
                // notice.
                QTest::keyClicks(QApplication::focusWidget(), typed);
            }
            PressKey(window, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(caption, QStringLiteral("Введите шаг"));
        EXPECT_EQ(shownText, QStringLiteral("1000"));
        EXPECT_EQ(selectedText, QStringLiteral("1000"));
        EXPECT_TRUE(fieldFocused);
        EXPECT_EQ(unit, QStringLiteral("градусов"));
        EXPECT_EQ(dialog.m_step, typed.isEmpty() ? 1000 : 200000) << typed.toStdString();
    }
}

TEST_F(StepDialogTest, TypedAmountsAreTakenOnOkOrEnter) {
    struct Case {
        QString typed;
        std::int32_t expected;
    };
    // Surrounding spaces and a plus sign are accepted, and so are both ends of the 32-bit range.
    const Case cases[] = {{"-250", -250},
                          {"0", 0},
                          {" 42 ", 42},
                          {"+7", 7},
                          {"2147483647", 2147483647},
                          {"-2147483648", INT32_MIN}};
    // Half the cases click OK, the others press Enter in the field (OK is the default button).
    bool clickOk = true;
    for (const Case& c : cases) {
        CStepDialog dialog;
        dialog.m_step = 10;
        WhenModal([&](QWidget* window) {
            TypeInto(StepEdit(dialog), c.typed);
            if (clickOk) {
                Click(FindButton(window, "OK"));
            } else {
                PressKey(window, Qt::Key_Return);
            }
        });
        // The callback holds clickOk by reference and runs inside DoModal, so it sees the flipped
        // value: the first case presses Enter, the second clicks OK.
        clickOk = !clickOk;
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.typed.toStdString();
        EXPECT_EQ(dialog.m_step, c.expected) << c.typed.toStdString();
    }
}

TEST_F(StepDialogTest, RefusedTextKeepsTheDialogOpenWithTheFocusOnTheField) {
    // Two values lie outside the 32-bit range, one of them by just 1. "1e3" and "12abc" start with
    // digits, so a parser that stopped at the first bad character would let them through. Empty
    // text is refused too, not read as 0.
    const QString refused[] = {"abc", "2.5", "99999999999", "-2147483649", "", "1e3", "12abc"};
    for (const QString& typed : refused) {
        CStepDialog dialog;
        dialog.m_step = 1000;
        QString message;
        bool openAfterRefusal = false;
        bool focusOnField = false;
        QString selected;
        WhenModal([&](QWidget* window) {
            QLineEdit* edit = StepEdit(dialog);
            TypeInto(edit, typed);
            // Must come before the click, since the message box opens during it and has to be
            // answered before the test can go on.
            AnswerMessageBox(&message);
            Click(FindButton(window, "OK"));
            openAfterRefusal = window->isVisible();
            // The focus can be judged only once the dialog is active again after the message box
            // has closed.
            EXPECT_TRUE(WaitUntilActive(window));
            focusOnField = QApplication::focusWidget() == edit;
            selected = edit->selectedText();
            // The dialog is still open after the refusal, so the test has to end it; hence
            // IDCANCEL below.
            PressKey(window, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << typed.toStdString();
        EXPECT_EQ(message, zorvik::IntegerRefusalMessage()) << typed.toStdString();
        EXPECT_TRUE(openAfterRefusal) << typed.toStdString();
        EXPECT_TRUE(focusOnField) << typed.toStdString();
        // The whole refused text is selected, so the next typing replaces it.
        EXPECT_EQ(selected, typed) << typed.toStdString();
        EXPECT_EQ(dialog.m_step, 1000) << typed.toStdString();
    }
}

TEST_F(StepDialogTest, CancelEscAndTheCloseBoxChangeNothing) {
    enum class Way { CancelButton, EscapeKey, CloseBox };
    for (const Way way : {Way::CancelButton, Way::EscapeKey, Way::CloseBox}) {
        CStepDialog dialog;
        dialog.m_step = 1000;
        WhenModal([&](QWidget* window) {
            // A valid number that OK would accept, so only the cancelling can keep m_step at 1000.
            TypeInto(StepEdit(dialog), "5");
            switch (way) {
                case Way::CancelButton:
                    Click(FindButton(window, "Cancel"));
                    break;
                case Way::EscapeKey:
                    PressKey(window, Qt::Key_Escape);
                    break;
                case Way::CloseBox:
                    window->close();
                    break;
            }
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.m_step, 1000);
    }
}

TEST_F(StepDialogTest, TheDialogIsOwnedByTheRegisteredMainWindow) {
    QWidget mainWindow;
    mainWindow.show();
    // Set before DoModal, so that the dialog finds its owner when it opens.
    zorvik::SetDialogOwnerWindow(&mainWindow);
    CStepDialog dialog;
    QWidget* owner = nullptr;
    WhenModal([&](QWidget* window) {
        owner = window->parentWidget();
        PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cleared before mainWindow goes out of scope, or later dialogs would be given a dangling
    // owner. The check above is an EXPECT, which does not leave the test, so this line is reached
    // even when it fails.
    zorvik::SetDialogOwnerWindow(nullptr);
    EXPECT_EQ(owner, &mainWindow);
}

}  // namespace
