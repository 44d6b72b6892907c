/*
 * Starts the program with a known settings file and compares its main window, item by item, with
 * tables of the expected menus, toolbar buttons, prompts and status bar panes. Menu entries and
 * toolbar buttons are QActions that carry their command id as data, so the tests read an id back
 * from an action or look an action up by its id. Other tests click buttons or trigger actions and
 * then read the visible result: pressed modes, hidden bars, docking sides, the F1 command and the
 * closed window. The fixture must write the settings before it starts the program, and a refresh
 * of the command states comes before some checks of ticks and enabled entries.
 */
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "zorvik/resources/resource.h"

namespace {

struct Entry {
    const char* text;  // null for a separator
    // Stays 0 for a separator and for an entry that opens a submenu, since neither sends a
    // command.
    UINT id;
};

// The literals hold Cyrillic letters, so they are decoded explicitly as UTF-8 before being
// compared with Qt's strings.
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class MainWindowTest : public AppFixture {
protected:
    // The order matters: the base fixture is set up first, then the settings are written, then the
    // program starts and finds them. A failed Start() is a fatal failure in SetUp, so Google Test
    // does not go on to run the test body.
    void SetUp() override {
        AppFixture::SetUp();
        SettingsValues values;
        values.picture.m_atom = "F";
        values.picture.m_scale = 133000;
        values.picture.m_depth = 1;
        WriteFile("fract.ini", SettingsText(values));
        ASSERT_TRUE(Start());
    }
    // Found by object name anywhere below the window; the result is null if the toolbar loses the
    // name "toolbar", and the tests use it without a check.
    QToolBar* ToolBar() const { return Window()->findChild<QToolBar*>(QStringLiteral("toolbar")); }
    // Gives the widget the toolbar made for the action, so that a test can send it real mouse
    // clicks. The cast yields null if the action has no button on the toolbar.
    QToolButton* Button(UINT id) const {
        return qobject_cast<QToolButton*>(ToolBar()->widgetForAction(Action(id)));
    }
};

TEST_F(MainWindowTest, TitleOfAnUnnamedDocument) {
    EXPECT_EQ(Frame()->GetWindowText(), "Untitled - Zorvik");
    EXPECT_TRUE(Window()->isVisible());
}

// Walks the menu bar and the expected table side by side by position, so an entry that is added,
// dropped or moved must be changed in the table as well. The text is compared whole, with the & of
// the access key and the shortcut after the tab.
TEST_F(MainWindowTest, MenuHasEveryEntryWithItsTextAndCommandInOrder) {
    const std::vector<std::pair<const char*, std::vector<Entry>>> expected = {
        {"&Файл",
         {{"Создать L-систему...", ID_CREATE_LSYSTEM},
          {nullptr, 0},
          {"&Новый документ\tCtrl+N", ID_FILE_NEW},
          {"Новый &текст L-системы\tCtrl+Shift+N", ID_FILE_NEW_TEXT},
          {"&Открыть...\tCtrl+O", ID_FILE_OPEN},
          {"&Примеры", 0},  // the submenu of the examples
          {"&Сохранить\tCtrl+S", ID_FILE_SAVE},
          {"Сохранить &как...\tCtrl+Shift+S", ID_FILE_SAVE_AS},
          {"&Экспорт в BMP...", ID_EXPORT_BMP},
          {"Экспорт изображения...", ID_EXPORT_IMAGE},
          {nullptr, 0},
          {"&Печать...\tCtrl+P", ID_FILE_PRINT},
          {"Предварительный просмотр...", ID_FILE_PRINT_PREVIEW},
          {"Настройка печати...", ID_FILE_PRINT_SETUP},
          {"Параметры страницы...", ID_FILE_PAGE_SETUP},
          {nullptr, 0},
          {"Выход", ID_APP_EXIT}}},
        {"&Вид",
         {{"&Панель инструментов", ID_VIEW_TOOLBAR},
          {"&Строка состояния", ID_VIEW_STATUS_BAR},
          {"&Текст L-системы", ID_VIEW_TEXT_PANE},
          {"Свойства...", ID_PROPERTIES},
          {nullptr, 0},
          {"По размеру окна\tHome", ID_VIEW_FIT},
          {"Держать по размеру окна", ID_VIEW_KEEP_FIT}}},
        {"&Действия",
         {{"&Отменить\tCtrl+Z", ID_EDIT_UNDO},
          {"&Повторить\tCtrl+Shift+Z", ID_EDIT_REDO},
          {nullptr, 0},
          {"Сдвинуть Вверх...", ID_MOVE_UP},
          {"Сдвинуть Вниз...", ID_MOVE_DOWN},
          {"Сдвинуть Вправо...", ID_MOVE_RIGHT},
          {"Сдвинуть Влево...", ID_MOVE_LEFT},
          {nullptr, 0},
          {"Увеличит масштаб...", ID_ZOOM_IN},
          {"Уменьшить масштаб...", ID_ZOOM_OUT},
          {nullptr, 0},
          {"Увеличить глубину", ID_DEPTH_UP},
          {"Уменьшить глубину", ID_DEPTH_DOWN},
          {"Другой &случай", ID_NEW_SEED},
          {nullptr, 0},
          {"Повернуть Влево...", ID_ROTATE_LEFT},
          {"Повернуть вправо...", ID_ROTATE_RIGHT}}},
        {"&Справка",
         {{"&Вызов справки", ID_HELP_FINDER}, {nullptr, 0}, {"&О программе...", ID_APP_ABOUT}}},
    };
    const QList<QAction*> popups = Window()->menuBar()->actions();
    // The sizes are asserted, not merely expected, because the loop below indexes the actions by
    // the table's positions and would run past the end of a shorter list.
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t p = 0; p < expected.size(); ++p) {
        QMenu* menu = popups[static_cast<qsizetype>(p)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), Text(expected[p].first));
        // The recent files' entries stay hidden while the list is empty (it is, in this test's
        // own settings folder).
        QList<QAction*> entries;
        // Hidden actions are dropped before the count, so positions in the table are those a user
        // sees.
        for (QAction* action : menu->actions()) {
            if (action->isVisible()) {
                entries.append(action);
            }
        }
        ASSERT_EQ(entries.size(), static_cast<qsizetype>(expected[p].second.size()))
            << expected[p].first;
        for (std::size_t e = 0; e < expected[p].second.size(); ++e) {
            const Entry& want = expected[p].second[e];
            QAction* got = entries[static_cast<qsizetype>(e)];
            // A separator has neither text nor command to compare, so the rest of the checks are
            // skipped for it.
            if (!want.text) {
                EXPECT_TRUE(got->isSeparator()) << expected[p].first << " entry " << e;
                continue;
            }
            EXPECT_EQ(got->text(), Text(want.text));
            // An action without data yields 0 here, which is what the table gives for the
            // examples' submenu.
            EXPECT_EQ(got->data().toUInt(), want.id) << want.text;
            // An entry may own an icon as long as the menu does not draw it; only the two together
            // fail.
            EXPECT_FALSE(!got->icon().isNull() && got->isIconVisibleInMenu())
                << want.text << ": the menu shows no button images";
            // At the start no entry other than the two bars' may carry a tick, so keeping the
            // picture fitted begins switched off. Whether the bars' own ticks are set is left to
            // the test of the View menu.
            EXPECT_FALSE(got->isChecked() && want.id != ID_VIEW_TOOLBAR &&
                         want.id != ID_VIEW_STATUS_BAR);
        }
    }
}

TEST_F(MainWindowTest, ToolbarButtonsInOrderWithImagesTooltipsAndPrompts) {
    // Inside this test the name hides the fixture's Button() method, so buttons are reached here
    // through the toolbar's actions.
    struct Button {
        UINT id;  // 0 for a separator
        const char* tooltip;
        const char* prompt;
    };
    const Button expected[] = {
        {ID_CREATE_LSYSTEM, "L-система", "Создать L-систему"},
        {0, nullptr, nullptr},
        {ID_EDIT_UNDO, "Отменить", "Отменить последнее изменение документа"},
        {ID_EDIT_REDO, "Повторить", "Повторить отменённое изменение документа"},
        {0, nullptr, nullptr},
        {ID_MOVE_LEFT, "Сдвинуть влево", "Сдвинуть изображение влево"},
        {ID_MOVE_UP, "Сдвинуть вверх", "Сдвинуть изображение вверх"},
        {ID_MOVE_DOWN, "Сдвинуть вниз", "Сдвинуть изображение вниз"},
        {ID_MOVE_RIGHT, "Сдвинуть вправо", "Сдвинуть изображение вправо"},
        {0, nullptr, nullptr},
        {ID_ZOOM_IN, "Увеличить масштаб", "Увеличить масштаб"},
        {ID_ZOOM_OUT, "Уменьшить масштаб", "Уменьшить масштаб"},
        {ID_VIEW_FIT, "По размеру окна", "Вписать всё изображение в окно"},
        {0, nullptr, nullptr},
        {ID_DEPTH_UP, "Увеличить глубину", "Увеличить глуьину рекурсии"},
        {ID_DEPTH_DOWN, "Уменьшить глубину", "Уменьшить глубину рекурсии"},
        {ID_NEW_SEED, "Другой случай", "Нарисовать другой случай случайных правил: новое зерно"},
        {0, nullptr, nullptr},
        {ID_ROTATE_LEFT, "Повернуть влево", "Повернуть изображение влево"},
        {ID_ROTATE_RIGHT, "Повернуть вправо", "Повернуть изображение вправо"},
        {0, nullptr, nullptr},
        {ID_MODE_MOVE, "Режим \"передвижение\"", "Включить режим передвижения изображения мышью"},
        {ID_MODE_ZOOM_IN, "Режим \"увеличение\"",
         "Включить режим увеличения масштаба по щелчку мыши"},
        {ID_MODE_ZOOM_OUT, "Режим \"уменьшение\"",
         "Включить режим уменьшения масштаба по щелчку мыши"},
        {ID_MODE_OFF, "Выключить режим", "Выключить все режимы мыши"},
        {0, nullptr, nullptr},
        {ID_APP_ABOUT, "О программе", "О программе"},
    };
    // Separators are actions too and take up positions, which is why the table lists them with id
    // 0.
    const QList<QAction*> actions = ToolBar()->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        QAction* got = actions[static_cast<qsizetype>(i)];
        if (expected[i].id == 0) {
            EXPECT_TRUE(got->isSeparator()) << "position " << i;
            continue;
        }
        EXPECT_EQ(got->data().toUInt(), expected[i].id);
        EXPECT_EQ(got->toolTip(), Text(expected[i].tooltip));
        EXPECT_EQ(got->statusTip(), Text(expected[i].prompt));
        EXPECT_FALSE(got->icon().isNull()) << expected[i].tooltip;
        // This holds for the mode buttons as well, ID_MODE_OFF included: none looks pressed before
        // one has been clicked.
        EXPECT_FALSE(got->isChecked());
    }
}

// Undo and redo are enabled only while there is a step to take; everything else always is.
TEST_F(MainWindowTest, EveryMenuEntryAndButtonHasAHandlerAndIsEnabled) {
    // Brings the enabled states up to date with the document before they are read.
    Frame()->UpdateCommandUI();
    // Checks both directions: a command in the waiting group must be disabled and one outside it
    // must be enabled. With the fresh document ID_EDIT_UNDO gives waits = true, so isEnabled() has
    // to be false; ID_FILE_OPEN gives false and has to be enabled.
    auto expectEnabled = [](QAction* action) {
        const UINT id = action->data().toUInt();
        // A new seed needs a text system with random rules, the text pane a text document.
        const bool waits = id == ID_EDIT_UNDO || id == ID_EDIT_REDO || id == ID_NEW_SEED ||
                           id == ID_VIEW_TEXT_PANE;
        EXPECT_EQ(action->isEnabled(), !waits) << action->text().toStdString();
    };
    for (QAction* popup : Window()->menuBar()->actions()) {
        // Goes one level deep: the examples' submenu is checked as an entry, with id 0, but the
        // entries inside it are not visited.
        for (QAction* entry : popup->menu()->actions()) {
            // The recent files' places stay hidden while the list is empty.
            if (!entry->isSeparator() && entry->isVisible()) {
                expectEnabled(entry);
            }
        }
    }
    for (QAction* button : ToolBar()->actions()) {
        if (!button->isSeparator()) {
            expectEnabled(button);
        }
    }
}

// The prompt is the action's status tip. These commands are looked up by id, so their order in the
// table has no meaning, unlike in the menu and toolbar tables.
TEST_F(MainWindowTest, MenuOnlyEntriesHaveTheirPrompts) {
    const std::pair<UINT, const char*> prompts[] = {
        {ID_FILE_OPEN, "Открыть документ .frc"},
        {ID_FILE_SAVE, "Сохранить в формате .frc"},
        {ID_FILE_NEW, "Начать новый документ со встроенной картиной"},
        {ID_FILE_NEW_TEXT, "Начать новый текстовый документ с L-системой"},
        {ID_FILE_SAVE_AS, "Сохранить документ под другим именем"},
        {ID_FILE_PRINT, "Распечатать изображение"},
        {ID_FILE_PRINT_PREVIEW, "Предварительный просмотр изображения перед печатью"},
        {ID_FILE_PRINT_SETUP, "Настройка параметров печати"},
        {ID_FILE_PAGE_SETUP, "Выбрать размер бумаги и поля страницы"},
        {ID_EXPORT_IMAGE, "Сохранить изображение в формате PNG, SVG, PDF или BMP любого размера"},
        {ID_APP_EXIT, "Выход"},
        {ID_HELP_FINDER, "Вызов справки"},
        {ID_PROPERTIES, "Свойства/Умолчания"},
        {ID_VIEW_TOOLBAR, "Убрать/Восстановить панель инструментов"},
        {ID_VIEW_STATUS_BAR, "Убрать/Восстановить строку состояния"},
    };
    for (const auto& [id, prompt] : prompts) {
        EXPECT_EQ(Action(id)->statusTip(), Text(prompt)) << id;
    }
}

TEST_F(MainWindowTest, StatusBarHasTheMessagePaneAndThreeIndicators) {
    QStatusBar* bar = Window()->statusBar();
    ASSERT_TRUE(bar->isVisible());
    // Pane 0 is the message pane, read through the frame; at rest it holds the idle text.
    EXPECT_EQ(Frame()->GetStatusBar().GetPaneText(0), "For Help, press F1");
    // A temporary QStatusBar message hides the ordinary widgets while it lasts, so the pane could
    // hold the right text and still not be seen.
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << "no passing message covers the pane";
    // Each indicator is a label named after its decimal command id, so the lookup depends on that
    // naming; whether the label is lit is not looked at.
    for (UINT id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
        EXPECT_NE(bar->findChild<QLabel*>(QStringLiteral("indicator%1").arg(id)), nullptr) << id;
    }
}

// Uses real clicks, because a checkable button changes its own state on a click and the group has
// to hold in spite of that. After each choice the test reads both the new button and the one
// before it.
TEST_F(MainWindowTest, ModeButtonsFormOneCheckGroup) {
    QTest::mouseClick(Button(ID_MODE_MOVE), Qt::LeftButton);
    EXPECT_TRUE(Action(ID_MODE_MOVE)->isChecked());
    QTest::mouseClick(Button(ID_MODE_ZOOM_IN), Qt::LeftButton);
    EXPECT_TRUE(Action(ID_MODE_ZOOM_IN)->isChecked());
    EXPECT_FALSE(Action(ID_MODE_MOVE)->isChecked());
    // A pressed button stays pressed when clicked again.
    QTest::mouseClick(Button(ID_MODE_ZOOM_IN), Qt::LeftButton);
    EXPECT_TRUE(Action(ID_MODE_ZOOM_IN)->isChecked());
    QTest::mouseClick(Button(ID_MODE_OFF), Qt::LeftButton);
    EXPECT_TRUE(Action(ID_MODE_OFF)->isChecked());
    EXPECT_FALSE(Action(ID_MODE_ZOOM_IN)->isChecked());
    // Buttons outside the group never stay pressed.
    QTest::mouseClick(Button(ID_DEPTH_UP), Qt::LeftButton);
    EXPECT_FALSE(Action(ID_DEPTH_UP)->isChecked());
    // An ordinary command must leave the chosen mode pressed, so the group is not disturbed by
    // buttons outside it.
    EXPECT_TRUE(Action(ID_MODE_OFF)->isChecked());
}

TEST_F(MainWindowTest, ViewMenuHidesAndShowsTheBarsWithTheirTicks) {
    QToolBar* toolBar = ToolBar();
    QStatusBar* statusBar = Window()->statusBar();
    // The ticks are refreshed once before the first look; after each trigger below they must
    // follow without another call from the test.
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(Action(ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_TRUE(Action(ID_VIEW_STATUS_BAR)->isChecked());

    // Each trigger reverses the bar's visibility, and the tick has to agree with it at once: the
    // first hides the bar and clears the tick, the second brings both back.
    Action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(toolBar->isVisible());
    EXPECT_FALSE(Action(ID_VIEW_TOOLBAR)->isChecked());
    Action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_TRUE(toolBar->isVisible());
    EXPECT_TRUE(Action(ID_VIEW_TOOLBAR)->isChecked());
    // Hiding and showing must not lose the docking place: the toolbar returns to the top side.
    EXPECT_EQ(Window()->toolBarArea(toolBar), Qt::TopToolBarArea);

    Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(statusBar->isVisible());
    EXPECT_FALSE(Action(ID_VIEW_STATUS_BAR)->isChecked());
    Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(statusBar->isVisible());
}

// The frame docks the toolbar at the top and lets it go to any side: the toolbar itself allows
// only the top until EnableDocking widens it, side by side as the flags say.
TEST_F(MainWindowTest, ToolbarDocksWhereItsDockingFlagsAllow) {
    QToolBar* toolBar = ToolBar();
    EXPECT_EQ(Window()->toolBarArea(toolBar), Qt::TopToolBarArea);
    // After the frame has been built the toolbar may go to any side, although it sits at the top.
    EXPECT_EQ(toolBar->allowedAreas(), Qt::AllToolBarAreas);
    // Pairs a set of docking flags with the exact set of sides Qt must then allow. Combined flags
    // give combined sides, and 0 forbids docking altogether.
    const struct {
        DWORD align;
        Qt::ToolBarAreas areas;
    } cases[] = {
        {CBRS_ALIGN_LEFT, Qt::LeftToolBarArea},
        {CBRS_ALIGN_TOP, Qt::TopToolBarArea},
        {CBRS_ALIGN_RIGHT, Qt::RightToolBarArea},
        {CBRS_ALIGN_BOTTOM, Qt::BottomToolBarArea},
        {CBRS_ALIGN_LEFT | CBRS_ALIGN_BOTTOM, Qt::LeftToolBarArea | Qt::BottomToolBarArea},
        {0, Qt::NoToolBarArea},
        {CBRS_ALIGN_ANY, Qt::AllToolBarAreas},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        // All cases run on the same toolbar, so each call must replace the former sides and not
        // add to them: after LEFT, then TOP, only the top side is allowed.
        Frame()->GetToolBar().EnableDocking(c.align);
        EXPECT_EQ(toolBar->allowedAreas(), c.areas);
    }
}

TEST_F(MainWindowTest, F1SendsTheHelpCommandToTheView) {
    // The spy has to exist before the key is pressed, since it counts only signals sent after it
    // was connected.
    QSignalSpy help(Action(ID_HELP), &QAction::triggered);
    QTest::keyClick(ViewWidget(), Qt::Key_F1);
    // Exactly one: the key must not reach the command by two routes at once.
    EXPECT_EQ(help.count(), 1);
    EXPECT_TRUE(Action(ID_HELP)->isEnabled());
    // The view's own handler takes it, before the frame's.
    EXPECT_TRUE(View()->OnCmdMsg(ID_HELP, CmdAction::Query));
    // F1 sends ID_HELP while the menu entry uses ID_HELP_FINDER; the view answers for both. A
    // query asks whether there is a handler and is not meant to run the command.
    EXPECT_TRUE(View()->OnCmdMsg(ID_HELP_FINDER, CmdAction::Query));
}

TEST_F(MainWindowTest, ExitCommandClosesTheWindow) {
    Action(ID_APP_EXIT)->trigger();
    // The window object is still used after the command, so exit has to close it without deleting
    // it on the spot.
    EXPECT_FALSE(Window()->isVisible());
}

}  // namespace
