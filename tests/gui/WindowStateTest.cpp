// The main window as it keeps a person informed and in place: status messages are never
// hidden behind the panes to their right (cut short with an ellipsis and whole in the tooltip
// when the window is narrow), and the window's size, place and the toolbar's dock come back
// at the next start.
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "AppFixture.h"
#include "zorvik/framework/MessagePane.h"

namespace {

const QString kLongMessage = QStringLiteral(
    "Вписывание в окно остановлено: изображение не помещается целиком даже при наибольшем "
    "масштабе, картина выровнена по центру насколько позволяет начальная точка");

class WindowStateTest : public AppFixture {
protected:
    MessagePane* Pane() const {
        return Window()->findChild<MessagePane*>(QStringLiteral("messagePane"));
    }
    QLabel* StatePane() const { return Window()->findChild<QLabel*>(QStringLiteral("viewState")); }
    // The bar's layout after the window or a text changed.
    static void Settle() {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
};

// Wide enough, the message pane has the room its text needs and shows all of it; narrow, it
// is cut short with an ellipsis, still left of the state pane and never under it, and its
// tooltip holds the whole text. A menu prompt passing over it leaves the text as it was.
TEST_F(WindowStateTest, StatusMessagesAreElidedNeverHidden) {
    ASSERT_TRUE(Start());
    Frame()->SetMessageText(kLongMessage.toStdString());
    ASSERT_NE(Pane(), nullptr);
    ASSERT_NE(StatePane(), nullptr);
    struct Width {
        int window;
        bool whole;
    };
    for (const Width width : {Width{1900, true}, Width{420, false}, Width{1900, true}}) {
        Window()->resize(width.window, Window()->height());
        Settle();
        ASSERT_TRUE(Pane()->isVisible()) << width.window;
        const QRect pane = Pane()->geometry();
        const QRect state = StatePane()->geometry();
        EXPECT_GT(pane.width(), 0) << width.window;
        EXPECT_LE(pane.right(), state.left()) << width.window;
        // The state pane stands left of the lock indicators.
        for (QLabel* indicator : Window()->statusBar()->findChildren<QLabel*>()) {
            if (indicator->objectName().startsWith(QStringLiteral("indicator"))) {
                EXPECT_LT(state.right(), indicator->geometry().left());
            }
        }
        EXPECT_EQ(Pane()->toolTip(), kLongMessage);
        if (width.whole) {
            EXPECT_GE(pane.width(), Pane()->sizeHint().width()) << width.window;
            EXPECT_EQ(Pane()->ShownText(), kLongMessage);
        } else {
            EXPECT_NE(Pane()->ShownText(), kLongMessage);
            EXPECT_TRUE(Pane()->ShownText().endsWith(QChar(0x2026)))
                << Pane()->ShownText().toStdString();
            EXPECT_TRUE(kLongMessage.startsWith(Pane()->ShownText().chopped(1)));
        }
    }

    QStatusTipEvent prompt(QStringLiteral("Открыть существующий документ"));
    QApplication::sendEvent(Window(), &prompt);
    EXPECT_EQ(Window()->statusBar()->currentMessage(), prompt.tip());
    QStatusTipEvent gone{QString()};
    QApplication::sendEvent(Window(), &gone);
    Settle();
    EXPECT_TRUE(Pane()->isVisible());
    EXPECT_EQ(Frame()->GetStatusBar().GetPaneText(0), kLongMessage.toStdString());
}

// Closing keeps the window's size and the toolbar's dock with the recent files; the next start
// shows the window as it was left. A settings file of another program's bytes changes nothing.
TEST_F(WindowStateTest, TheWindowsSizePlaceAndToolbarDockComeBackAtTheNextStart) {
    WriteFile("kept.frc", FrcBytes(CLSystem()));
    ASSERT_TRUE(Start());
    ASSERT_NE(m_app->OpenDocumentFile(WorkPath("kept.frc")), nullptr);
    auto* toolBar = Window()->findChild<QToolBar*>(QStringLiteral("toolbar"));
    ASSERT_NE(toolBar, nullptr);
    ASSERT_EQ(Window()->toolBarArea(toolBar), Qt::TopToolBarArea);
    Window()->addToolBar(Qt::LeftToolBarArea, toolBar);
    Window()->resize(713, 517);
    Window()->move(141, 93);
    Settle();
    const QSize size = Window()->size();
    const QPoint place = Window()->pos();
    ASSERT_EQ(size, QSize(713, 517));
    ASSERT_TRUE(Window()->close());
    m_app->ExitInstance();
    m_app.reset();

    ASSERT_TRUE(Start());
    EXPECT_EQ(Window()->size(), size);
    EXPECT_EQ(Window()->pos(), place);
    toolBar = Window()->findChild<QToolBar*>(QStringLiteral("toolbar"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(Window()->toolBarArea(toolBar), Qt::LeftToolBarArea);
    EXPECT_TRUE(toolBar->isVisible());
    ASSERT_EQ(m_app->GetRecentFiles().size(), 1u) << "the recent files are kept beside";
    EXPECT_EQ(m_app->GetRecentFiles().front(), WorkPath("kept.frc"));

    // Ended without closing (the session quits the application): kept all the same.
    toolBar->setVisible(false);
    Window()->resize(655, 433);
    Settle();
    m_app->ExitInstance();
    m_app.reset();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Window()->size(), QSize(655, 433));
    toolBar = Window()->findChild<QToolBar*>(QStringLiteral("toolbar"));
    EXPECT_FALSE(toolBar->isVisible());
}

TEST_F(WindowStateTest, SavedValuesThatCannotBeReadLeaveTheDefaultWindow) {
    const QString folder =
        QDir(m_workDir.path())
            .filePath(QStringLiteral("config/Local AppWizard-Generated Applications"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QSettings settings(QDir(folder).filePath(QStringLiteral("Zorvik.conf")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("Main Window/Geometry"), QByteArray("not a geometry"));
        settings.setValue(QStringLiteral("Main Window/State"), QByteArray(40, '\xff'));
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(Window()->size(), QSize(800, 600));
    auto* toolBar = Window()->findChild<QToolBar*>(QStringLiteral("toolbar"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(Window()->toolBarArea(toolBar), Qt::TopToolBarArea);
    EXPECT_TRUE(toolBar->isVisible());
}

}  // namespace
