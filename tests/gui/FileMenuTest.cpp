// The desktop file commands: a new document, Save As, and the recent files in the file menu.
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AppFixture.h"
#include "zorvik/resources/resource.h"

namespace {

CLSystem Square(std::int32_t x0) {
    CLSystem picture;
    picture.SetAtom("F+F+F+F");
    picture.m_angle = 90.0;
    picture.m_depth = 1;
    picture.m_x0 = x0;
    return picture;
}

bool SameFields(const CLSystem& a, const CLSystem& b) {
    return a.GetAtom().Bytes() == b.GetAtom().Bytes() &&
           a.GetFString().Bytes() == b.GetFString().Bytes() &&
           a.GetXString().Bytes() == b.GetXString().Bytes() &&
           a.GetYString().Bytes() == b.GetYString().Bytes() && a.m_angle == b.m_angle &&
           a.m_x0 == b.m_x0 && a.m_y0 == b.m_y0 && a.m_scale == b.m_scale &&
           a.m_startAngle == b.m_startAngle && a.m_depth == b.m_depth;
}

class FileMenuTest : public AppFixture {
protected:
    // The keys as the keyboard gives them, to the window and so to its shortcuts.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(Window()->windowHandle(), key, modifiers);
    }
    QMenu* FileMenu() const { return Window()->menuBar()->actions().front()->menu(); }
    // The visible entries of the file menu after it was opened, as the user sees them.
    QList<QAction*> VisibleFileEntries() const {
        emit FileMenu()->aboutToShow();
        QList<QAction*> visible;
        for (QAction* action : FileMenu()->actions()) {
            if (action->isVisible()) {
                visible.append(action);
            }
        }
        return visible;
    }
    static void ChooseInSaveDialog(const std::string& path) {
        WhenModal([path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            zorvik::test::TypeFileName(dialog, path);
        });
    }
};

TEST_F(FileMenuTest, CtrlNStartsAnUnnamedDocumentWithTheBuiltInPicture) {
    // Neither the opened file's picture nor the settings file's stays.
    SettingsValues values;
    values.picture.m_atom = "F";
    values.picture.m_scale = 60000;
    WriteFile("fract.ini", SettingsText(values));
    WriteFile("square.frc", FrcBytes(Square(-500)));
    ASSERT_TRUE(Start({WorkPath("square.frc")}));
    ASSERT_TRUE(SameFields(Picture(), Square(-500)));
    const int paints = Paints();
    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(SameFields(Picture(), CLSystem()));
    EXPECT_TRUE(Doc()->GetPathName().empty());
    EXPECT_EQ(Frame()->GetWindowText(), "Untitled - Zorvik");
    EXPECT_GT(Paints(), paints) << "the new picture is shown";
}

TEST_F(FileMenuTest, SaveAsWritesUnderTheNewNameAndLaterSavesGoThere) {
    const std::string original = FrcBytes(Square(-500));
    WriteFile("square.frc", original);
    ASSERT_TRUE(Start({WorkPath("square.frc")}));
    ChooseInSaveDialog(WorkPath("copy"));
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ReadBytes(WorkPath("copy.frc")), original);
    EXPECT_EQ(Frame()->GetWindowText(), "copy.frc - Zorvik");

    Picture().m_x0 = 700;
    // The window is the active one again once the dialog has gone, as the desktop makes it.
    QApplication::setActiveWindow(Window());
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(WorkPath("copy.frc")), FrcBytes(Square(700)));
    EXPECT_EQ(ReadBytes(WorkPath("square.frc")), original) << "the first file is left alone";
    EXPECT_EQ(m_app->GetRecentFiles().front(), WorkPath("copy.frc"));
}

TEST_F(FileMenuTest, RecentFilesAreNumberedEntriesBeforeExitAndOpenTheirFile) {
    WriteFile("a&b.frc", FrcBytes(Square(-100)));
    WriteFile("two.frc", FrcBytes(Square(-200)));
    ASSERT_TRUE(Start());
    {
        // An empty list shows nothing, not even a second separator before "Выход".
        const QList<QAction*> entries = VisibleFileEntries();
        ASSERT_GE(entries.size(), 2);
        EXPECT_EQ(entries.back()->data().toUInt(), static_cast<UINT>(ID_APP_EXIT));
        EXPECT_TRUE(entries[entries.size() - 2]->isSeparator());
        EXPECT_FALSE(entries[entries.size() - 3]->isSeparator());
    }
    ASSERT_NE(m_app->OpenDocumentFile(WorkPath("a&b.frc")), nullptr);
    ASSERT_NE(m_app->OpenDocumentFile(WorkPath("two.frc")), nullptr);

    const QList<QAction*> entries = VisibleFileEntries();
    const qsizetype exit = entries.size() - 1;
    ASSERT_GE(exit, 4);
    EXPECT_EQ(entries[exit]->data().toUInt(), static_cast<UINT>(ID_APP_EXIT));
    EXPECT_TRUE(entries[exit - 1]->isSeparator());
    QAction* newest = entries[exit - 3];
    QAction* older = entries[exit - 2];
    EXPECT_EQ(newest->text(), QStringLiteral("&1 ") + QString::fromStdString(WorkPath("two.frc")));
    // The ampersand of the name is doubled, so that it shows and is no mnemonic.
    EXPECT_EQ(older->text(), QStringLiteral("&2 ") + QString::fromStdString(WorkPath("a&&b.frc")));
    for (QAction* action : {newest, older}) {
        EXPECT_EQ(action->statusTip(), QStringLiteral("Открыть этот документ"));
        EXPECT_TRUE(action->isEnabled());
    }

    older->trigger();
    EXPECT_EQ(Frame()->GetWindowText(), "a&b.frc - Zorvik");
    EXPECT_TRUE(SameFields(Picture(), Square(-100)));
    EXPECT_EQ(m_app->GetRecentFiles().front(), WorkPath("a&b.frc"));
}

TEST_F(FileMenuTest, ARecentFileThatIsGoneIsReportedAndTakenOffTheList) {
    WriteFile("gone.frc", FrcBytes(Square(-100)));
    ASSERT_TRUE(Start());
    ASSERT_NE(m_app->OpenDocumentFile(WorkPath("gone.frc")), nullptr);
    m_app->OnFileNew();
    std::filesystem::remove(WorkPath("gone.frc"));
    QString message;
    WhenModal([&message](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            message = box->text();
        }
        static_cast<QDialog*>(modal)->reject();
    });
    // Chosen from the menu as the user does: opened, then clicked.
    ASSERT_TRUE(VisibleFileEntries().contains(Action(ID_FILE_MRU_FILE1)));
    Action(ID_FILE_MRU_FILE1)->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("gone.frc"))) << message.toStdString();
    EXPECT_TRUE(m_app->GetRecentFiles().empty());
    EXPECT_EQ(Frame()->GetWindowText(), "Untitled - Zorvik");
}

}  // namespace
