// The history of the picture as the user meets it: every change is a step that Ctrl+Z takes
// back, and the modified mark follows the steps to and from the saved state.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <vector>

#include "AppFixture.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CHistory.h"

namespace {

CLSystem OpenedPicture() {
    CLSystem picture;
    picture.SetAtom("F+F+F+F");
    picture.SetFString("FF+F-F");
    picture.m_angle = 90.0;
    picture.m_scale = 90000;
    picture.m_depth = 2;
    picture.m_x0 = -20000;
    picture.m_y0 = 15000;
    picture.m_startAngle = 5.0;
    return picture;
}

QPushButton* OkButton(QWidget* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("OK")) {
            return button;
        }
    }
    return nullptr;
}

class HistoryTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        WriteFile("opened.frc", FrcBytes(OpenedPicture()));
        ASSERT_TRUE(Start({WorkPath("opened.frc")}));
        View()->RedrawWindow();
        ASSERT_TRUE(Picture().Fields() == OpenedPicture().Fields());
        ViewWidget()->setFocus();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(ViewWidget(), key, modifiers);
    }
    // Types text into the field'th edit of the next dialog (in tab order) and presses OK.
    void AnswerDialog(std::size_t field, const QString& text) {
        WhenModal([field, text](QWidget* dialog) {
            const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
            ASSERT_LT(field, static_cast<std::size_t>(edits.size()));
            edits[static_cast<qsizetype>(field)]->setText(text);
            QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
        });
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(ViewWidget(), Qt::LeftButton, {}, from);
        QTest::mouseMove(ViewWidget(), (from + to) / 2);
        QTest::mouseMove(ViewWidget(), to);
        QTest::mouseRelease(ViewWidget(), Qt::LeftButton, {}, to);
    }
    bool Modified() const { return Doc()->IsModified(); }
    bool CaptionMarked() const { return Frame()->GetWindowText().find('*') != std::string::npos; }
    CHistory& History() { return View()->GetUndoStack(); }
};

// Ten changes of ten kinds, then Ctrl+Z ten times: each undo gives back exactly the fields
// before that change, and the last one the opened file's fields with the mark cleared. Redo
// goes the whole way forward again.
TEST_F(HistoryTest, TenChangesAreUndoneOneByOneBackToTheOpenedFile) {
    std::vector<PictureFields> states{Picture().Fields()};
    auto changed = [&] {
        EXPECT_FALSE(Picture().Fields() == states.back()) << "change " << states.size();
        states.push_back(Picture().Fields());
        EXPECT_TRUE(Modified());
        EXPECT_TRUE(CaptionMarked());
    };
    Key(Qt::Key_Right);
    changed();
    Key(Qt::Key_X);
    changed();
    Key(Qt::Key_Minus);
    changed();
    Key(Qt::Key_Comma);
    changed();
    AnswerDialog(0, QStringLiteral("2500"));  // the step dialog's one field
    Action(ID_MOVE_UP)->trigger();
    changed();
    Action(ID_MODE_ZOOM_OUT)->trigger();
    QTest::mouseClick(ViewWidget(), Qt::LeftButton, {}, QPoint(50, 50));
    changed();
    Action(ID_MODE_MOVE)->trigger();
    Drag(QPoint(100, 100), QPoint(130, 80));
    changed();
    AnswerDialog(0, QStringLiteral("F-F-F-F"));  // the editor's atom
    Action(ID_CREATE_LSYSTEM)->trigger();
    changed();
    Action(ID_DEPTH_DOWN)->trigger();
    changed();
    AnswerDialog(4, QStringLiteral("45"));  // the Properties page's turn angle
    Action(ID_PROPERTIES)->trigger();
    changed();
    ASSERT_EQ(states.size(), 11u);
    EXPECT_EQ(History().count(), 10);
    // The offscreen platform does not give the activation back when a dialog closes, as a
    // desktop does; the keys' shortcuts need the main window active.
    QApplication::setActiveWindow(Window());

    for (std::size_t i = states.size() - 1; i > 0; --i) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Picture().Fields() == states[i - 1]) << "undo back to state " << i - 1;
        EXPECT_EQ(Modified(), i - 1 != 0) << i;
    }
    EXPECT_TRUE(Picture().Fields() == OpenedPicture().Fields());
    EXPECT_FALSE(CaptionMarked());
    EXPECT_EQ(Frame()->GetWindowText(), "opened.frc - Zorvik");
    EXPECT_FALSE(Action(ID_EDIT_UNDO)->isEnabled());

    for (std::size_t i = 1; i < states.size(); ++i) {
        Key(i % 2 ? Qt::Key_Y : Qt::Key_Z,
            i % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(Picture().Fields() == states[i]) << "redo to state " << i;
    }
    EXPECT_TRUE(Modified());
    EXPECT_FALSE(Action(ID_EDIT_REDO)->isEnabled());
}

// Keys of one kind held or pressed in a row are one step, and so is one drag however many
// moves it makes; a new drag, or a key of another kind, starts a new step.
TEST_F(HistoryTest, ConsecutiveMovesOfOneKindMergeIntoOneStep) {
    const PictureFields start = Picture().Fields();
    for (int i = 0; i < 5; ++i) {
        Key(Qt::Key_Right);
        Key(Qt::Key_Up);
    }
    const PictureFields moved = Picture().Fields();
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Minus);
    }
    EXPECT_EQ(History().count(), 2);
    Action(ID_MODE_MOVE)->trigger();
    Drag(QPoint(100, 100), QPoint(140, 120));
    const PictureFields firstDrag = Picture().Fields();
    Drag(QPoint(140, 120), QPoint(60, 60));
    EXPECT_EQ(History().count(), 4);

    Action(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(Picture().Fields() == firstDrag);
    Action(ID_EDIT_UNDO)->trigger();
    Action(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(Picture().Fields() == moved);
    Action(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(Picture().Fields() == start);
    EXPECT_FALSE(Modified());
}

// X and Z pressed in a row are one step however many there are (36 presses too deep are one
// Ctrl+Z), and a key of another kind between them starts a new one.
TEST_F(HistoryTest, DepthKeysInARowAreOneStep) {
    const PictureFields start = Picture().Fields();
    Key(Qt::Key_X);
    Key(Qt::Key_X);
    Key(Qt::Key_Z);
    Key(Qt::Key_X);
    Key(Qt::Key_X);
    EXPECT_EQ(Picture().m_depth, start.m_depth + 3);
    EXPECT_EQ(History().count(), 1);
    const PictureFields deeper = Picture().Fields();
    Key(Qt::Key_Right);
    Key(Qt::Key_Z);
    EXPECT_EQ(History().count(), 3);

    QApplication::setActiveWindow(Window());
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Picture().Fields() == deeper);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Picture().Fields() == start);
    EXPECT_FALSE(Modified());
}

// Keys that come back to where their step began leave no step; keys that change nothing (the
// plus key at the smallest scale) make none.
TEST_F(HistoryTest, ChangesThatCancelOutOrChangeNothingLeaveNoStep) {
    Key(Qt::Key_Left);
    Key(Qt::Key_Right);
    EXPECT_EQ(History().count(), 0);
    EXPECT_FALSE(Modified());
    EXPECT_FALSE(CaptionMarked());
    Picture().m_scale = View()->m_zoomStep;
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(History().count(), 0);
}

// Saving makes the state on screen the clean one: undo from there marks the document again,
// and redo back to it clears the mark.
TEST_F(HistoryTest, UndoAndRedoAroundTheSavedStateSetAndClearTheMark) {
    Key(Qt::Key_X);
    Key(Qt::Key_Comma);
    Action(ID_FILE_SAVE)->trigger();
    EXPECT_FALSE(Modified());
    EXPECT_FALSE(CaptionMarked());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(CaptionMarked());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(Modified());
    EXPECT_FALSE(CaptionMarked());
}

// With nothing to undo, Ctrl+Z is still the undo key: it must not reach the picture as Z and
// lower the depth.
TEST_F(HistoryTest, TheUndoKeysNeverChangeTheDepth) {
    const std::int32_t depth = Picture().m_depth;
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Picture().m_depth, depth);
    EXPECT_FALSE(Modified());
}

// Opening a document starts its history afresh: nothing of the earlier picture can be undone
// into the new one.
TEST_F(HistoryTest, OpeningADocumentClearsTheHistory) {
    Key(Qt::Key_X);
    Action(ID_FILE_SAVE)->trigger();
    Key(Qt::Key_Right);
    EXPECT_EQ(History().count(), 2);
    WriteFile("other.frc", FrcBytes(CLSystem()));
    WhenModal([](QWidget* box) {
        ASSERT_TRUE(box->inherits("QMessageBox"));
        static_cast<QDialog*>(box)->done(QMessageBox::Discard);
    });
    ASSERT_NE(m_app->OpenDocumentFile(WorkPath("other.frc")), nullptr);
    EXPECT_EQ(History().count(), 0);
    EXPECT_FALSE(Action(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(Modified());
}

}  // namespace
