// Changes are not thrown away without asking: closing the window, the exit command, opening a
// document and starting a new one ask whether to save a modified document, and each answer
// does what it says.
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <iterator>

#include "AppFixture.h"
#include "zorvik/resources/resource.h"

namespace {

CLSystem SavedPicture() {
    CLSystem picture;
    picture.SetAtom("F-F-F-F");
    picture.m_angle = 90.0;
    picture.m_depth = 1;
    return picture;
}

// What the question showed, and whether it came at all.
struct Question {
    bool asked = false;
    QString text;
    QMessageBox::StandardButtons buttons;
};

class SaveChangesTest : public AppFixture {
protected:
    void StartWithFile() {
        WriteFile("doc.frc", FrcBytes(SavedPicture()));
        ASSERT_TRUE(Start({WorkPath("doc.frc")}));
        ViewWidget()->setFocus();
    }
    // A change of the picture made with a key, as the user makes it.
    void Change() {
        QTest::keyClick(ViewWidget(), Qt::Key_X);
        ASSERT_TRUE(Doc()->IsModified());
    }
    // Answers the next question with button, recording what it showed.
    void Answer(QMessageBox::StandardButton button, Question& seen) {
        WhenModal([button, &seen](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr) << modal->metaObject()->className();
            seen.asked = true;
            seen.text = box->text();
            seen.buttons = box->standardButtons();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
    }
    static void ExpectTheQuestion(const Question& seen) {
        EXPECT_TRUE(seen.asked);
        EXPECT_EQ(seen.text, QStringLiteral("Сохранить изменения?"));
        EXPECT_EQ(seen.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
};

TEST_F(SaveChangesTest, CancelOnCloseKeepsTheWindowAndThePicture) {
    StartWithFile();
    Change();
    const PictureFields changed = Picture().Fields();
    Question seen;
    Answer(QMessageBox::Cancel, seen);
    EXPECT_FALSE(Window()->close());
    ExpectTheQuestion(seen);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_TRUE(Picture().Fields() == changed);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(ReadBytes(WorkPath("doc.frc")), FrcBytes(SavedPicture()));
}

TEST_F(SaveChangesTest, DiscardOnExitClosesAndLeavesTheFileAsItWas) {
    StartWithFile();
    Change();
    Question seen;
    Answer(QMessageBox::Discard, seen);
    Action(ID_APP_EXIT)->trigger();
    ExpectTheQuestion(seen);
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_EQ(ReadBytes(WorkPath("doc.frc")), FrcBytes(SavedPicture()));
}

TEST_F(SaveChangesTest, SaveOnExitWritesTheChangedPictureThenCloses) {
    StartWithFile();
    Change();
    const std::string changed = FrcBytes(Picture());
    Question seen;
    Answer(QMessageBox::Save, seen);
    Action(ID_APP_EXIT)->trigger();
    ExpectTheQuestion(seen);
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_EQ(ReadBytes(WorkPath("doc.frc")), changed);
}

// An unnamed document asks for a name first; cancelling that, or a save that fails, cancels
// the close as well, so nothing is lost.
TEST_F(SaveChangesTest, SaveThatGetsNoNameOrFailsCancelsTheClose) {
    ASSERT_TRUE(Start());
    Change();
    for (const std::string& target : {std::string(), WorkPath("no-such-folder/picture.frc")}) {
        Question seen;
        bool namedAsked = false;
        WhenModal([&seen, &namedAsked, target](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            seen.asked = true;
            WhenModal([&namedAsked, target](QWidget* next) {
                auto* dialog = qobject_cast<QFileDialog*>(next);
                ASSERT_NE(dialog, nullptr);
                namedAsked = true;
                if (target.empty()) {
                    dialog->reject();
                    return;
                }
                // The failure's message comes next and is closed as the user would.
                WhenModal([](QWidget* message) { static_cast<QDialog*>(message)->accept(); });
                zorvik::test::TypeFileName(dialog, target);
            });
            QTest::mouseClick(box->button(QMessageBox::Save), Qt::LeftButton);
        });
        EXPECT_FALSE(Window()->close()) << target;
        EXPECT_TRUE(seen.asked);
        EXPECT_TRUE(namedAsked);
        EXPECT_TRUE(Window()->isVisible());
        EXPECT_TRUE(Doc()->IsModified());
    }
}

TEST_F(SaveChangesTest, OpeningAnotherDocumentAsksAndCancelKeepsThePicture) {
    StartWithFile();
    Change();
    const PictureFields changed = Picture().Fields();
    WriteFile("other.frc", FrcBytes(CLSystem()));
    Question seen;
    Answer(QMessageBox::Cancel, seen);
    EXPECT_EQ(m_app->OpenDocumentFile(WorkPath("other.frc")), nullptr);
    ExpectTheQuestion(seen);
    EXPECT_TRUE(Picture().Fields() == changed);
    EXPECT_EQ(Frame()->GetWindowText(), "doc.frc* - Zorvik");

    Question again;
    Answer(QMessageBox::Discard, again);
    EXPECT_NE(m_app->OpenDocumentFile(WorkPath("other.frc")), nullptr);
    EXPECT_TRUE(again.asked);
    EXPECT_TRUE(Picture().Fields() == CLSystem().Fields());
    EXPECT_EQ(Frame()->GetWindowText(), "other.frc - Zorvik");
}

TEST_F(SaveChangesTest, StartingANewDocumentAsksAndCancelKeepsTheDocument) {
    StartWithFile();
    Change();
    Question seen;
    Answer(QMessageBox::Cancel, seen);
    m_app->OnFileNew();
    ExpectTheQuestion(seen);
    EXPECT_EQ(Doc()->GetTitle(), "doc.frc");
    EXPECT_TRUE(Doc()->IsModified());
}

// Without changes, or with every change undone, nothing is asked.
TEST_F(SaveChangesTest, AnUnchangedDocumentClosesWithoutAQuestion) {
    StartWithFile();
    Change();
    Action(ID_EDIT_UNDO)->trigger();
    // A question would block close() until the modal watchdog fails the test and closes it.
    EXPECT_TRUE(Window()->close());
    EXPECT_FALSE(Window()->isVisible());
}

}  // namespace
