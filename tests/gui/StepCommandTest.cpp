/*
 * Drives the move, zoom and rotate commands through their modal step dialog and checks what each
 * does to the picture, the repaint count and the modified flag. A shared fixture starts the
 * application and runs one command: a handler registered beforehand records the opened dialog,
 * types an amount and closes it, and the test then compares the picture before and after. One
 * table of cases feeds the parameterised tests, while the plain tests cover refused text, zooming
 * past zero, 32-bit wrap-around and the about box.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <ostream>

#include "AppFixture.h"
#include "zorvik/resources/resource.h"

namespace {

enum class Field { X0, Y0, Scale, StartAngle };

// One row of the table. The preset is both the expected pre-fill and the amount applied when
// nothing is typed: ZoomIn has preset 1000 and sign -1, so accepting it at once lowers the scale
// by 1000.
struct StepCase {
    const char* name;
    UINT command;
    int preset;
    Field field;
    int sign;          // the field changes by sign * amount
    const char* unit;  // the label beside the field
};

// Readable in the test list in place of the bytes of the case.
void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name << ": command " << c.command << ", preset " << c.preset << ", sign " << c.sign;
}

// Widening to double loses nothing for the 32-bit coordinates, so the tests can compare
// differences exactly.
double Value(const CLSystem& picture, Field field) {
    switch (field) {
        case Field::X0:
            return picture.m_x0;
        case Field::Y0:
            return picture.m_y0;
        case Field::Scale:
            return picture.m_scale;
        case Field::StartAngle:
            return picture.m_startAngle;
    }
    // Reached only for a value outside the enumerators; a new one needs its own case above.
    return 0;
}

// Matches the whole text and gives null when no button has it. RunStep clicks the result
// unchecked, so its closing text must be exactly what a button shows.
QPushButton* Button(QWidget* dialog, const char* text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String(text)) {
            return button;
        }
    }
    return nullptr;
}

// What one opening of the step dialog showed.
struct Seen {
    // Stays false when the handler never ran, which tells a missing dialog from one with empty
    // texts.
    bool opened = false;
    QString caption;
    QString prefill;
    bool fieldFocused = false;
    QString selected;
    QString unit;
};

class StepCommandFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }

    // Runs the command; when the step dialog opens, records it, sets the amount text (unless
    // null) and ends it with the given key or button.
    Seen RunStep(UINT command, const char* amount, const char* closeWith) {
        Seen seen;
        // Registered before the trigger below, because the dialog is closed only from inside this
        // handler. It writes to the local record by reference, so it must have run before the
        // function returns.
        WhenModal([&seen, amount, closeWith](QWidget* dialog) {
            seen.opened = true;
            seen.caption = dialog->windowTitle();
            auto* edit = dialog->findChild<QLineEdit*>();
            // A failed assertion here leaves only the handler, not the test that called RunStep.
            ASSERT_NE(edit, nullptr);
            seen.prefill = edit->text();
            // The dialog's own focus: whether its window is already active is up to the platform.
            seen.fieldFocused = dialog->focusWidget() == edit;
            seen.selected = edit->selectedText();
            if (auto* unit = dialog->findChild<QLabel*>()) {
                seen.unit = unit->text();
            }
            // Typed as a user types at once: over the selected pre-fill of the focused field.
            if (amount) {
                QTest::keyClicks(dialog->focusWidget(), QString::fromUtf8(amount));
            }
            // Anything other than these two key names is taken as a button's text.
            if (QLatin1String(closeWith) == QLatin1String("Enter")) {
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            } else if (QLatin1String(closeWith) == QLatin1String("Esc")) {
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
            } else {
                QTest::mouseClick(Button(dialog, closeWith), Qt::LeftButton);
            }
        });
        Action(command)->trigger();
        return seen;
    }
};

class StepTableTest : public StepCommandFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTableTest, OkAppliesTheAmountToItsFieldAndRepaints) {
    const StepCase& c = GetParam();
    // The changes add up over the passes, so the old value is read anew each time. A negative
    // amount reverses the direction: MoveDown with -40 raises the field by 40. Zero changes
    // nothing yet must still repaint once.
    for (const char* amount : {"250", "-40", "0"}) {
        const double before = Value(Picture(), c.field);
        const int redraws = Redraws();
        Seen seen = RunStep(c.command, amount, "OK");
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.caption, QStringLiteral("Введите шаг"));
        EXPECT_EQ(seen.prefill, QString::number(c.preset)) << "the pre-fill is fixed";
        EXPECT_TRUE(seen.fieldFocused);
        EXPECT_EQ(seen.selected, seen.prefill);
        EXPECT_EQ(seen.unit, QString::fromUtf8(c.unit));
        EXPECT_EQ(Value(Picture(), c.field) - before, c.sign * std::atof(amount)) << amount;
        EXPECT_EQ(Redraws(), redraws + 1) << amount;
    }
    // The three amounts sum to 210, so the picture really differs from its starting state.
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_P(StepTableTest, EnterAcceptsThePrefilledAmount) {
    const StepCase& c = GetParam();
    const double before = Value(Picture(), c.field);
    RunStep(c.command, nullptr, "Enter");
    EXPECT_EQ(Value(Picture(), c.field) - before, c.sign * c.preset);
}

// The newcomer's way: open, type the amount at once, Enter. What was typed is applied (the
// focus once sat on OK, where the typing went nowhere and the pre-fill was applied).
TEST_P(StepTableTest, TypingAnAmountThenEnterAppliesWhatWasTyped) {
    const StepCase& c = GetParam();
    const double before = Value(Picture(), c.field);
    ASSERT_TRUE(RunStep(c.command, "200000", "Enter").opened);
    // Holds for the rotate rows too: the start angle takes all 200000 degrees and is not reduced
    // to a single turn.
    EXPECT_EQ(Value(Picture(), c.field) - before, c.sign * 200000.0);
}

TEST_P(StepTableTest, CancelAndEscChangeNothingAndDoNotRepaint) {
    const StepCase& c = GetParam();
    for (const char* closeWith : {"Cancel", "Esc"}) {
        const CLSystem before = Picture();
        const int redraws = Redraws();
        // An amount is typed first, so that closing this way must also drop an edit already made.
        ASSERT_TRUE(RunStep(c.command, "777", closeWith).opened);
        EXPECT_EQ(Value(Picture(), c.field), Value(before, c.field)) << closeWith;
        EXPECT_EQ(Redraws(), redraws) << closeWith;
    }
}

// Eight rows times four tests give 32 tests. The last argument puts the row's name in the test's
// name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Commands, StepTableTest,
    ::testing::Values(StepCase{"MoveUp", ID_MOVE_UP, 1000, Field::Y0, 1, "логических единиц"},
                      StepCase{"MoveDown", ID_MOVE_DOWN, 1000, Field::Y0, -1, "логических единиц"},
                      StepCase{"MoveRight", ID_MOVE_RIGHT, 1000, Field::X0, 1, "логических единиц"},
                      StepCase{"MoveLeft", ID_MOVE_LEFT, 1000, Field::X0, -1, "логических единиц"},
                      StepCase{"ZoomIn", ID_ZOOM_IN, 1000, Field::Scale, -1, "единиц масштаба"},
                      StepCase{"ZoomOut", ID_ZOOM_OUT, 1000, Field::Scale, 1, "единиц масштаба"},
                      StepCase{"RotateLeft", ID_ROTATE_LEFT, 10, Field::StartAngle, 1, "градусов"},
                      StepCase{"RotateRight", ID_ROTATE_RIGHT, 10, Field::StartAngle, -1,
                               "градусов"}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

class StepCommandTest : public StepCommandFixture {};

TEST_F(StepCommandTest, TextThatIsNotA32BitIntegerIsRefusedAndTheDialogStaysOpen) {
    // Letters, a fraction, no text at all, and one more than the largest 32-bit value, 2147483647.
    for (const char* text : {"abc", "12.5", "", "2147483648"}) {
        const std::int32_t x0 = Picture().m_x0;
        const int redraws = Redraws();
        QString message;
        bool stayedOpen = false;
        bool focusOnField = false;
        WhenModal([&, text](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>();
            // Set directly, since typing an empty string would leave the pre-fill in place.
            edit->setText(QString::fromUtf8(text));
            // The refusal opens its own message on top of the dialog.
            WhenModal([&message](QWidget* box) {
                if (auto* messageBox = qobject_cast<QMessageBox*>(box)) {
                    message = messageBox->text();
                }
                // Accepts whatever dialog came, so an unexpected one is closed too and shows up as
                // an empty message.
                static_cast<QDialog*>(box)->accept();
            });
            QTest::mouseClick(Button(dialog, "OK"), Qt::LeftButton);
            // Read before Cancel is clicked, which closes the dialog for good.
            stayedOpen = dialog->isVisible();
            focusOnField = dialog->focusWidget() == edit;
            QTest::mouseClick(Button(dialog, "Cancel"), Qt::LeftButton);
        });
        Action(ID_MOVE_RIGHT)->trigger();
        EXPECT_FALSE(message.isEmpty()) << text;
        EXPECT_TRUE(stayedOpen) << text;
        EXPECT_TRUE(focusOnField) << text;
        EXPECT_EQ(Picture().m_x0, x0) << text;
        EXPECT_EQ(Redraws(), redraws) << text;
    }
}

// Two steps of the preset 1000 take the scale from 1000 to 0 and then to -1000, with no stop at
// zero.
TEST_F(StepCommandTest, ZoomInHasNoLowerBound) {
    Picture().m_scale = 1000;
    RunStep(ID_ZOOM_IN, nullptr, "OK");
    EXPECT_EQ(Picture().m_scale, 0);
    RunStep(ID_ZOOM_IN, nullptr, "OK");
    EXPECT_EQ(Picture().m_scale, -1000);
}

TEST_F(StepCommandTest, LargeAmountsWrapAroundThe32BitRange) {
    Picture().m_x0 = 2147483000;
    RunStep(ID_MOVE_RIGHT, "2147483647", "OK");
    // The sum 4294966647 exceeds the signed range and wraps to -649. The expected value is added
    // as unsigned, where wrapping is well defined.
    EXPECT_EQ(Picture().m_x0, static_cast<std::int32_t>(2147483000u + 2147483647u));
    // Moving left by the smallest value means adding 2147483648, which has no signed 32-bit form;
    // -649 becomes 2147482999.
    RunStep(ID_MOVE_LEFT, "-2147483648", "OK");
    EXPECT_EQ(Picture().m_x0, static_cast<std::int32_t>(2147483000u + 2147483647u + 2147483648u));
}

TEST_F(StepCommandTest, AboutBoxOpensAndClosesWithNothingChanged) {
    const CLSystem before = Picture();
    // Filled only by the handler, so the comparison below also proves that a dialog opened.
    QString caption;
    WhenModal([&caption](QWidget* dialog) {
        caption = dialog->windowTitle();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    });
    Action(ID_APP_ABOUT)->trigger();
    EXPECT_EQ(caption, QStringLiteral("О программе Zorvik"));
    EXPECT_EQ(Picture().m_scale, before.m_scale);
}

}  // namespace
