// The window speaks one language, Russian: Qt's own texts, the program's messages and those of
// the layers below it; and the picture has the keys from the start.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "AppFixture.h"

namespace {

class LanguageTest : public AppFixture {};

TEST_F(LanguageTest, QtsOwnButtonsAreRussian) {
    ASSERT_TRUE(Start());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zorvik"), QStringLiteral("?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Save)->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
}

// A settings file that is there but cannot be read or understood is named, with the line that
// failed, in Russian; the system's reason may stay as the system gives it.
TEST_F(LanguageTest, ASettingsFileThatCannotBeUsedIsNamedWithItsLineInRussian) {
    struct Case {
        const char* name;
        std::string contents;  // empty: a folder named fract.ini
        std::vector<std::string> shown;
    } cases[] = {
        {"a word for a number",
         "1000\n10\nnot a number\n",
         {"«fract.ini»: строка 3: «not a number» — не 32-битное целое число"}},
        {"too short", "1000\n10\n1000\nendl\n", {"«fract.ini»: строка 5: в файле только строк: 4"}},
        {"a folder", "", {"не удалось прочитать «fract.ini»: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(WorkPath("fract.ini"));
        if (c.contents.empty()) {
            std::filesystem::create_directory(WorkPath("fract.ini"));
        } else {
            WriteFile("fract.ini", c.contents);
        }
        ASSERT_TRUE(Start());
        const std::string status = Frame()->GetStatusBar().GetPaneText(0);
        for (const std::string& text : c.shown) {
            EXPECT_NE(status.find(text), std::string::npos) << status;
        }
        for (const char* english : {"line", "cannot", "file ends"}) {
            EXPECT_EQ(status.find(english), std::string::npos) << status;
        }
        m_app->ExitInstance();
        m_app.reset();
    }
}

TEST_F(LanguageTest, ThePictureHasTheKeysFromTheStart) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(QApplication::focusWidget(), ViewWidget());
    // A key given to the window, as the keyboard gives it, reaches the picture without a click.
    const std::int32_t depth = Picture().m_depth;
    QTest::keyClick(Window()->windowHandle(), Qt::Key_X);
    EXPECT_NE(Picture().m_depth, depth);
}

}  // namespace
