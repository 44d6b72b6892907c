// The examples as the user finds them: "Примеры" in the file menu lists every example of the
// build's share/zorvik/examples by its title; choosing one shows it fitted to the window.
#include <QMenu>
#include <QMenuBar>
#include <fstream>
#include <sstream>

#include "AppFixture.h"
#include "zorvik/app/ExampleLibrary.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/resources/resource.h"

namespace {

class ExamplesMenuTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        SetClientSize(640, 480);
    }
    QMenu* ExamplesMenu() const { return Window()->findChild<QMenu*>(QStringLiteral("examples")); }
};

// The menu's entries are the index's titles in its order, found beside the executable.
TEST_F(ExamplesMenuTest, TheSubmenuListsEveryExampleByItsTitle) {
    std::ifstream index(ExamplesFolder() + "/index.txt");
    ASSERT_TRUE(index.good()) << ExamplesFolder();
    QStringList titles;
    std::string line;
    while (std::getline(index, line)) {
        titles << QString::fromStdString(line.substr(line.find('\t') + 1));
    }
    EXPECT_GE(titles.size(), 18);
    QMenu* menu = ExamplesMenu();
    ASSERT_NE(menu, nullptr);
    QStringList shown;
    for (QAction* action : menu->actions()) {
        shown << action->text();
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(shown, titles);
}

// Choosing an example opens it fitted to the window, unnamed (so Save asks for a name and the
// installed file stays as it is), titled by its file and not modified.
TEST_F(ExamplesMenuTest, ChoosingAnExampleShowsItFittedAndUnnamed) {
    const std::vector<Example> examples = FindExamples(ExamplesFolder());
    ASSERT_GE(examples.size(), 2u);
    ExamplesMenu()->actions()[1]->trigger();
    EXPECT_EQ(Picture().GetAtom(), CString("F++F++F")) << "the second example: the snowflake";
    EXPECT_TRUE(Doc()->GetPathName().empty());
    EXPECT_EQ(Frame()->GetWindowText(), "02-koch-snowflake.frc - Zorvik");
    EXPECT_FALSE(Doc()->IsModified());
    DrawContext context;
    const FitResult again = FitPictureToArea(Picture(), 640, 480, kDefaultFitMargin, context);
    EXPECT_EQ(again.x0, Picture().m_x0) << "already fitted";
    EXPECT_EQ(again.scale, Picture().m_scale);
}

}  // namespace
