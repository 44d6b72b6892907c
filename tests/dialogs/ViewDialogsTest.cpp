// The L-system editor and the Properties sheet as the user reaches them: through the menu's
// commands in a running main window, with the settings file in the working directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <filesystem>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "ModalDriver.h"
#include "TempFolder.h"
#include "ViewSignals.h"
#include "zorvik/app/CMainFrame.h"
#include "zorvik/dialogs/CLSystemDialog.h"
#include "zorvik/dialogs/CMyPropertySheet.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/framework/CDocTemplate.h"
#include "zorvik/framework/CWinApp.h"
#include "zorvik/resources/ZorvikResources.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CZorvikView.h"

using namespace zorvik::test;

namespace {

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The settings of the built-in picture with the default steps, as the file stores them.
constexpr const char* kBuiltInSettings =
    "1000\n10\n1000\nendl\nF++F++F\nF-F++F-F\n\n\n60\n-37000\n21000\n133000\n0\n4";

// The handler's dialog objects live on its stack, so a test finds the fields of the open sheet
// as widgets, in their order on the page.
std::vector<QLineEdit*> PageFields(QWidget* window, int page) {
    auto* tabs = window->findChild<QTabWidget*>();
    std::vector<QLineEdit*> fields;
    for (QLineEdit* edit : tabs->widget(page)->findChildren<QLineEdit*>()) {
        fields.push_back(edit);
    }
    return fields;
}

void ChooseTab(QWidget* window, int index) {
    QTabBar* bar = window->findChild<QTabWidget*>()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("Zorvik") {}
};

class ViewDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        RegisterZorvikResources();
    }

    // Makes the main window; the first paint applies fract.ini if the test wrote one.
    void StartProgram() {
        m_app = std::make_unique<TestApp>();
        m_app->AddDocTemplate(new CSingleDocTemplate(
            IDR_MAINFRAME, &CreateObject<CZorvikDoc, CDocument>,
            &CreateObject<CMainFrame, CFrameWnd>, &CreateObject<CZorvikView, CView>));
        ASSERT_NE(m_app->OpenDocumentFile(""), nullptr);
        m_frame = m_app->m_pMainWnd;
        m_frame->GetWidget()->resize(480, 360);
        m_frame->ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame->GetWidget()));
        m_view = dynamic_cast<CZorvikView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
        m_signals = std::make_unique<ViewSignals>(*m_view);
        m_view->RedrawWindow();
        ASSERT_EQ(m_view->m_settingsLoaded, 1);
        m_picture = &m_view->GetDocument()->m_lsystem;
    }

    void TearDown() override {
        EXPECT_FALSE(CloseLeftoverModals());
        m_app.reset();
        std::filesystem::current_path(m_previousDirectory);
    }

    void Command(UINT id) { m_frame->GetCommandAction(id)->trigger(); }
    void Key(Qt::Key key) { QTest::keyClick(m_view->GetWidget(), key); }
    QImage Screen() { return SettledImage(*m_view); }
    // Repaints asked for by the program itself; the platform may repaint a window on its own
    // when a dialog over it closes.
    int Redraws() const { return m_signals->Redraws(); }
    std::string Settings() const { return ReadBytes(m_folder.File("fract.ini")); }

    TempFolder m_folder;
    std::filesystem::path m_previousDirectory;
    ModalWatchdog m_watchdog;
    std::unique_ptr<TestApp> m_app;
    CFrameWnd* m_frame = nullptr;
    CZorvikView* m_view = nullptr;
    std::unique_ptr<ViewSignals> m_signals;
    CLSystem* m_picture = nullptr;
};

// The round trip: the sheet shows the moved picture, OK writes it in the file's format, and
// the paint that follows at once applies the file and shows the same picture.
TEST_F(ViewDialogsTest, PropertiesOkWritesTheShownPictureAndTheNextPaintShowsItUnchanged) {
    StartProgram();
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    Key(Qt::Key_X);
    Key(Qt::Key_X);
    Key(Qt::Key_Comma);
    const QImage before = Screen();
    QStringList shown;
    // The program's own repaints (RedrawWindow), not those Qt makes as a window above opens or
    // closes.
    int redraws = 0;
    QWidget* owner = nullptr;
    WhenModal([&](QWidget* window) {
        owner = window->parentWidget();
        for (QLineEdit* field : PageFields(window, 0)) {
            shown << field->text();
        }
        redraws = Redraws();
        PressKey(window, Qt::Key_Return);
    });
    Command(ID_PROPERTIES);
    EXPECT_EQ(shown, QStringList({"F++F++F", "F-F++F-F", "", "", "60", "-38000", "22000", "133000",
                                  "10", "6"}));
    EXPECT_EQ(Settings(),
              "1000\n10\n1000\nendl\nF++F++F\nF-F++F-F\n\n\n60\n-38000\n22000\n133000\n10\n6");
    EXPECT_EQ(owner, m_frame->GetWidget());  // the main window owns the sheet
    EXPECT_EQ(Redraws(), redraws + 1);       // repainted at once
    EXPECT_EQ(m_view->m_settingsLoaded, 1);  // ... and that paint applied the file
    EXPECT_EQ(m_picture->m_x0, -38000);
    EXPECT_EQ(m_picture->m_depth, 6);
    EXPECT_EQ(Screen(), before);
}

TEST_F(ViewDialogsTest, DoublesComeBackRoundedBySixDigitsAndThePictureIsThatOfTheRoundedValues) {
    StartProgram();
    m_picture->m_angle = 25.7143;
    m_picture->m_startAngle = 12.3457;
    m_view->RedrawWindow();
    const QImage rounded = Screen();
    m_picture->m_angle = 180.0 / 7.0;
    m_picture->m_startAngle = 12.3456789;
    m_view->RedrawWindow();
    QString angleShown;
    WhenModal([&](QWidget* window) {
        angleShown = PageFields(window, 0)[4]->text();
        PressKey(window, Qt::Key_Return);
    });
    Command(ID_PROPERTIES);
    EXPECT_EQ(angleShown, QStringLiteral("25.714285714285715"));
    EXPECT_EQ(Settings(),
              "1000\n10\n1000\nendl\nF++F++F\nF-F++F-F\n\n\n25.7143\n-37000\n21000\n133000\n"
              "12.3457\n4");
    EXPECT_EQ(Bits(m_picture->m_angle), Bits(25.7143));
    EXPECT_EQ(Bits(m_picture->m_startAngle), Bits(12.3457));
    EXPECT_EQ(Screen(), rounded);
}

// Every byte of the strings survives the sheet: Cyrillic letters, 0x98 (no character in
// Windows-1251) and a control byte.
TEST_F(ViewDialogsTest, PropertiesKeepEveryByteOfTheStrings) {
    StartProgram();
    const CString atom("F\x98+\x01\xC0\xFF");
    const CString xRule("\xA8\xB8 \x7F");
    m_picture->SetAtom(atom);
    m_picture->SetXString(xRule);
    m_picture->SetYString(CString());
    WhenModal([&](QWidget* window) { PressKey(window, Qt::Key_Return); });
    Command(ID_PROPERTIES);
    EXPECT_EQ(Settings(), std::string("1000\n10\n1000\nendl\n") + atom.Bytes() + "\nF-F++F-F\n" +
                              xRule.Bytes() + "\n\n60\n-37000\n21000\n133000\n0\n4");
    EXPECT_EQ(m_picture->GetAtom(), atom);
    EXPECT_EQ(m_picture->GetXString(), xRule);
}

TEST_F(ViewDialogsTest, OkWithTheDefaultsPageNeverOpenedWritesTheCurrentSteps) {
    WriteBytes(m_folder.File("fract.ini"),
               "250\n2.5\n-300\nendl\nF\nF+F\n\n\n90\n0\n0\n5000\n0\n2");
    StartProgram();
    ASSERT_EQ(m_view->m_moveStep, 250);
    bool defaultsCreated = true;
    WhenModal([&](QWidget* window) {
        TypeInto(PageFields(window, 0)[0], "FF");
        defaultsCreated = !PageFields(window, 1).empty();
        Click(FindButton(window, "OK"));
    });
    Command(ID_PROPERTIES);
    EXPECT_FALSE(defaultsCreated);
    EXPECT_EQ(Settings(), "250\n2.5\n-300\nendl\nFF\nF+F\n\n\n90\n0\n0\n5000\n0\n2");
    EXPECT_EQ(m_view->m_moveStep, 250);
    EXPECT_EQ(m_view->m_rotateStep, 2.5);
    EXPECT_EQ(m_view->m_zoomStep, -300);
}

TEST_F(ViewDialogsTest, EmptyStringsZeroAndNegativeValuesAreWrittenAndReadBack) {
    StartProgram();
    WhenModal([&](QWidget* window) {
        const std::vector<QLineEdit*> picture = PageFields(window, 0);
        for (int i = 0; i < 4; ++i) {
            TypeInto(picture[static_cast<std::size_t>(i)], "");
        }
        TypeInto(picture[7], "0");   // scale
        TypeInto(picture[9], "-3");  // depth
        ChooseTab(window, 1);
        const std::vector<QLineEdit*> steps = PageFields(window, 1);
        EXPECT_EQ(steps[0]->text(), QStringLiteral("1000"));
        TypeInto(steps[0], "-1");
        TypeInto(steps[1], "0.5");
        TypeInto(steps[2], "0");
        Click(FindButton(window, "OK"));
    });
    Command(ID_PROPERTIES);
    EXPECT_EQ(Settings(), "-1\n0.5\n0\nendl\n\n\n\n\n60\n-37000\n21000\n0\n0\n-3");
    EXPECT_TRUE(m_picture->GetAtom().IsEmpty());
    EXPECT_TRUE(m_picture->GetFString().IsEmpty());
    EXPECT_EQ(m_picture->m_scale, 0);
    EXPECT_EQ(m_picture->m_depth, -3);
    EXPECT_EQ(m_picture->m_angle, 60.0);
    EXPECT_EQ(m_view->m_moveStep, -1);
    EXPECT_EQ(m_view->m_rotateStep, 0.5);
    EXPECT_EQ(m_view->m_zoomStep, 0);
}

TEST_F(ViewDialogsTest, CancelAfterEditsOnBothPagesLeavesFilePictureAndStepsUntouched) {
    WriteBytes(m_folder.File("fract.ini"), kBuiltInSettings);
    StartProgram();
    Key(Qt::Key_Right);
    const CLSystem before = *m_picture;
    int redraws = 0;
    QString refusal;
    WhenModal([&](QWidget* window) {
        const std::vector<QLineEdit*> picture = PageFields(window, 0);
        TypeInto(picture[0], "X");
        TypeInto(picture[9], "2.5");  // the depth: refused when the page is left
        AnswerMessageBox(&refusal);
        ChooseTab(window, 1);
        TypeInto(picture[9], "7");
        ChooseTab(window, 1);
        TypeInto(PageFields(window, 1)[0], "5");
        redraws = Redraws();
        Click(FindButton(window, "Cancel"));
    });
    Command(ID_PROPERTIES);
    EXPECT_EQ(refusal, zorvik::IntegerRefusalMessage());
    EXPECT_EQ(Settings(), kBuiltInSettings);
    EXPECT_EQ(m_view->m_settingsLoaded, 1);
    EXPECT_EQ(Redraws(), redraws);
    EXPECT_EQ(m_picture->GetAtom(), before.GetAtom());
    EXPECT_EQ(m_picture->m_x0, before.m_x0);
    EXPECT_EQ(m_picture->m_depth, before.m_depth);
    EXPECT_EQ(m_view->m_moveStep, 1000);
}

// The file cannot be written, for reasons that hold for root too: fract.ini is a folder, or
// the working directory is gone. The user is told why, and the picture stays as it is.
TEST_F(ViewDialogsTest, ASettingsFileThatCannotBeWrittenIsReportedAndThePictureStays) {
    for (const bool removeWorkingDirectory : {false, true}) {
        TempFolder workingDirectory;
        std::filesystem::current_path(workingDirectory.Path());
        if (!removeWorkingDirectory) {
            std::filesystem::create_directory(workingDirectory.File("fract.ini"));
        }
        StartProgram();
        Key(Qt::Key_Down);
        const std::int32_t movedY = m_picture->m_y0;
        const int redraws = Redraws();
        if (removeWorkingDirectory) {
            std::filesystem::remove_all(workingDirectory.Path());
        }
        QString report;
        WhenModal([&](QWidget* window) {
            TypeInto(PageFields(window, 0)[0], "FFF");
            AnswerMessageBox(&report);
            PressKey(window, Qt::Key_Return);
        });
        Command(ID_PROPERTIES);
        EXPECT_TRUE(report.startsWith(QStringLiteral("Файл настроек не записан: ")))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("fract.ini"))) << report.toStdString();
        EXPECT_EQ(m_view->m_settingsLoaded, 1);
        m_view->RedrawWindow();
        EXPECT_GT(Redraws(), redraws);
        EXPECT_EQ(m_picture->m_y0, movedY);  // no jump back to another file's values
        EXPECT_EQ(m_picture->GetAtom(), CString("F++F++F"));
        if (!removeWorkingDirectory) {
            EXPECT_TRUE(std::filesystem::is_directory(workingDirectory.File("fract.ini")));
            EXPECT_EQ(EntryCount(workingDirectory.Path()), 1);  // no temporary file left
        }
        std::filesystem::current_path(m_folder.Path());
        m_app.reset();
    }
}

// A line feed in a string (a .frc file can hold one) would break the one-value-per-line file,
// and a CR at a string's end would be taken for part of its line end: the old file is kept.
TEST_F(ViewDialogsTest, AStringWithALineEndIsRefusedAndTheOldFileKept) {
    WriteBytes(m_folder.File("fract.ini"), kBuiltInSettings);
    for (const char* yString : {"F\nF", "F\r", "\n"}) {
        StartProgram();
        m_picture->SetYString(CString(yString));
        QString report;
        WhenModal([&](QWidget* window) {
            AnswerMessageBox(&report);
            PressKey(window, Qt::Key_Return);
        });
        Command(ID_PROPERTIES);
        EXPECT_TRUE(report.contains(QStringLiteral("«Y-строка»"))) << report.toStdString();
        EXPECT_EQ(Settings(), kBuiltInSettings);
        EXPECT_EQ(m_view->m_settingsLoaded, 1);
        EXPECT_EQ(m_picture->GetYString(), CString(yString));
        m_app.reset();
    }
}

// A CR inside a string is an ordinary byte of its line and comes back.
TEST_F(ViewDialogsTest, ACarriageReturnInsideAStringIsKept) {
    StartProgram();
    m_picture->SetXString(CString("F\rF"));
    WhenModal([&](QWidget* window) { PressKey(window, Qt::Key_Return); });
    Command(ID_PROPERTIES);
    EXPECT_EQ(Settings(),
              "1000\n10\n1000\nendl\nF++F++F\nF-F++F-F\nF\rF\n\n60\n-37000\n21000\n133000\n0\n4");
    EXPECT_EQ(m_picture->GetXString(), CString("F\rF"));
    EXPECT_EQ(m_view->m_settingsLoaded, 1);
}

TEST_F(ViewDialogsTest, TheEditorShowsThePictureAfterNavigationAndOkKeepsItExactly) {
    StartProgram();
    m_picture->m_angle = 180.0 / 7.0;
    m_picture->SetYString(CString("\x98\x1F"));
    Key(Qt::Key_Left);
    Key(Qt::Key_Z);
    Key(Qt::Key_Period);
    Key(Qt::Key_Minus);
    const CLSystem before = *m_picture;
    QStringList shown;
    int redraws = 0;
    WhenModal([&](QWidget* window) {
        for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            shown << edit->text();
        }
        redraws = Redraws();
        PressKey(window, Qt::Key_Return);
    });
    Command(ID_CREATE_LSYSTEM);
    // Fields in template order: atom, F, X, Y, angle, X0, Y0, scale, start heading, depth.
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown[4], QStringLiteral("25.714285714285715"));
    EXPECT_EQ(shown[5], QStringLiteral("-38000"));
    EXPECT_EQ(shown[7], QStringLiteral("134000"));
    EXPECT_EQ(shown[8], QStringLiteral("-10"));
    EXPECT_EQ(shown[9], QStringLiteral("3"));
    EXPECT_EQ(Redraws(), redraws + 1);
    EXPECT_EQ(Bits(m_picture->m_angle), Bits(before.m_angle));
    EXPECT_EQ(Bits(m_picture->m_startAngle), Bits(before.m_startAngle));
    EXPECT_EQ(m_picture->GetYString(), CString("\x98\x1F"));
    EXPECT_EQ(m_picture->GetAtom(), before.GetAtom());
    EXPECT_EQ(std::tie(m_picture->m_x0, m_picture->m_y0, m_picture->m_scale, m_picture->m_depth),
              std::tie(before.m_x0, before.m_y0, before.m_scale, before.m_depth));
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("fract.ini")));
}

TEST_F(ViewDialogsTest, TheEditorWritesAllTenFieldsAndRepaintsOrOnCancelNothing) {
    StartProgram();
    const CLSystem original = *m_picture;
    int redraws = 0;
    WhenModal([&](QWidget* window) {
        const auto fields = window->findChildren<QLineEdit*>();
        const char* typed[] = {"F+F+F+F", "FF+F", "X",     "Y",  "90",
                               "-5000",   "7000", "20000", "45", "3"};
        for (int i = 0; i < 10; ++i) {
            TypeInto(fields[i], typed[i]);
        }
        redraws = Redraws();
        Click(FindButton(window, "Cancel"));
    });
    Command(ID_CREATE_LSYSTEM);
    EXPECT_EQ(Redraws(), redraws);
    EXPECT_EQ(m_picture->GetAtom(), original.GetAtom());
    EXPECT_EQ(m_picture->m_x0, original.m_x0);

    const QImage builtIn = Screen();
    WhenModal([&](QWidget* window) {
        const auto fields = window->findChildren<QLineEdit*>();
        const char* typed[] = {"F+F+F+F", "FF+F", "X",     "Y",  "90",
                               "-5000",   "7000", "20000", "45", "3"};
        for (int i = 0; i < 10; ++i) {
            TypeInto(fields[i], typed[i]);
        }
        redraws = Redraws();
        Click(FindButton(window, "OK"));
    });
    Command(ID_CREATE_LSYSTEM);
    EXPECT_EQ(Redraws(), redraws + 1);
    EXPECT_EQ(m_picture->GetAtom(), CString("F+F+F+F"));
    EXPECT_EQ(m_picture->GetFString(), CString("FF+F"));
    EXPECT_EQ(m_picture->GetXString(), CString("X"));
    EXPECT_EQ(m_picture->GetYString(), CString("Y"));
    EXPECT_EQ(m_picture->m_angle, 90.0);
    EXPECT_EQ(m_picture->m_x0, -5000);
    EXPECT_EQ(m_picture->m_y0, 7000);
    EXPECT_EQ(m_picture->m_scale, 20000);
    EXPECT_EQ(m_picture->m_startAngle, 45.0);
    EXPECT_EQ(m_picture->m_depth, 3);
    EXPECT_NE(Screen(), builtIn);
}

}  // namespace
