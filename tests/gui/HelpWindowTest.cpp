// The manual: F1 and "Вызов справки" show it in the program's help window, offline, with every
// picture and link it has.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>

#include "AppFixture.h"
#include "zorvik/framework/CHelpWindow.h"
#include "zorvik/resources/resource.h"

namespace {

const QString kManualTitle = QStringLiteral("Zorvik: руководство");

QString ManualText() {
    QFile file(CHelpWindow::ManualFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList Captured(const QString& text, const QString& pattern) {
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) {
        found << it.next().captured(1);
    }
    return found;
}

class HelpWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }

    std::vector<CHelpWindow*> HelpWindows() const {
        std::vector<CHelpWindow*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* help = qobject_cast<CHelpWindow*>(widget); help && help->isVisible()) {
                windows.push_back(help);
            }
        }
        return windows;
    }
};

// F1 shows the manual with its title in a window of the program, and Esc puts it away; F1
// again and the menu's "Вызов справки" bring the same window back rather than a second one.
TEST_F(HelpWindowTest, F1AndTheHelpEntryShowTheManualInOneWindow) {
    ASSERT_TRUE(HelpWindows().empty());
    QTest::keyClick(ViewWidget(), Qt::Key_F1);
    ASSERT_EQ(HelpWindows().size(), 1u);
    CHelpWindow* help = HelpWindows().front();
    ASSERT_TRUE(zorvik::test::WaitUntilExposed(help));
    EXPECT_EQ(help->Browser()->documentTitle(), kManualTitle);
    EXPECT_EQ(help->windowTitle(), kManualTitle);
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Режимы мыши")));
    EXPECT_EQ(help->Browser()->source(), QUrl::fromLocalFile(CHelpWindow::ManualFile()));

    QTest::keyClick(help->Browser(), Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible()) << "Esc puts the manual away";
    QTest::keyClick(ViewWidget(), Qt::Key_F1);
    Action(ID_HELP_FINDER)->trigger();
    ASSERT_EQ(HelpWindows().size(), 1u);
    EXPECT_EQ(HelpWindows().front(), help);
    EXPECT_EQ(help->Browser()->documentTitle(), kManualTitle);
}

// The help window opens whole on the screen of the main window, over it, also when the main
// window stands low on the screen and the screen is smaller than the manual's page.
TEST_F(HelpWindowTest, TheManualOpensWholeOnTheMainWindowsScreen) {
    const QRect area = Window()->screen()->availableGeometry();
    Window()->resize(area.width() / 2, area.height() / 3);
    Window()->move(area.right() - Window()->frameGeometry().width(),
                   area.bottom() - Window()->frameGeometry().height());
    QApplication::processEvents();
    QTest::keyClick(ViewWidget(), Qt::Key_F1);
    ASSERT_EQ(HelpWindows().size(), 1u);
    CHelpWindow* help = HelpWindows().front();
    ASSERT_TRUE(zorvik::test::WaitUntilExposed(help));
    EXPECT_EQ(help->screen(), Window()->screen());
    EXPECT_TRUE(area.contains(help->frameGeometry()))
        << "help " << help->frameGeometry().x() << "," << help->frameGeometry().y() << " "
        << help->frameGeometry().width() << "x" << help->frameGeometry().height() << " on "
        << area.width() << "x" << area.height();
    // Centred over the main window, as far as the screen lets it.
    QRect expected(QPoint(), help->frameGeometry().size());
    expected.moveCenter(Window()->frameGeometry().center());
    expected.moveLeft(
        std::clamp(expected.left(), area.left(), area.right() + 1 - expected.width()));
    expected.moveTop(std::clamp(expected.top(), area.top(), area.bottom() + 1 - expected.height()));
    EXPECT_EQ(help->frameGeometry().topLeft(), expected.topLeft());
}

// Every picture the manual shows is there beside it and is an image the browser loads, and
// every link inside the manual has its target.
TEST_F(HelpWindowTest, EveryPictureAndLinkOfTheManualIsThere) {
    const QString text = ManualText();
    ASSERT_FALSE(text.isEmpty()) << CHelpWindow::ManualFile().toStdString();
    CHelpWindow* help = CHelpWindow::Show(CHelpWindow::ManualFile(), Window());
    const QStringList pictures = Captured(text, QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""));
    EXPECT_GE(pictures.size(), 6) << "the manual shows pictures of the gallery";
    const QFileInfo manual(CHelpWindow::ManualFile());
    for (const QString& picture : pictures) {
        EXPECT_TRUE(QFileInfo(manual.dir().filePath(picture)).isFile()) << picture.toStdString();
        const QVariant loaded =
            help->Browser()->loadResource(QTextDocument::ImageResource, QUrl(picture));
        QImage image;
        EXPECT_TRUE(image.loadFromData(loaded.toByteArray())) << picture.toStdString();
    }
    const QStringList links = Captured(text, QStringLiteral("href=\"#([^\"]+)\""));
    const QStringList targets = Captured(text, QStringLiteral("<a name=\"([^\"]+)\""));
    EXPECT_FALSE(links.isEmpty());
    const QSet<QString> known(targets.begin(), targets.end());
    for (const QString& link : links) {
        EXPECT_TRUE(known.contains(link)) << link.toStdString();
    }
    EXPECT_TRUE(Captured(text, QStringLiteral("href=\"(https?:[^\"]*)\"")).isEmpty())
        << "the manual works offline";
}

// A manual that is missing is said so in the help window, with the file looked for.
TEST_F(HelpWindowTest, AMissingManualIsSaidSo) {
    const QString missing = QDir(m_workDir.path()).filePath(QStringLiteral("no-help/index.html"));
    CHelpWindow* help = CHelpWindow::Show(missing, Window());
    ASSERT_TRUE(zorvik::test::WaitUntilExposed(help));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Руководство не найдено")));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(missing));
}

}  // namespace
