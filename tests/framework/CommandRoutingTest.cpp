#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QSignalSpy>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "zorvik/core/CArchive.h"
#include "zorvik/core/CDocument.h"
#include "zorvik/framework/CDocTemplate.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/framework/CView.h"
#include "zorvik/framework/CWinApp.h"
#include "zorvik/framework/Resources.h"

namespace {

constexpr UINT kResource = 900;
constexpr UINT kViewOnly = 40001;
constexpr UINT kViewAndApp = 40002;
constexpr UINT kAppOnly = 40003;
constexpr UINT kNobody = 40004;

std::vector<std::string> g_calls;

class TestDocument : public CDocument {
public:
    void Serialize(CArchive&) override {}
};

class TestView : public CView {
public:
    void OnDraw(CDC*) override {}
    bool OnCmdMsg(UINT id, CmdAction action) override {
        static const CommandEntry<TestView> map[] = {
            {kViewOnly, &TestView::OnViewOnly},
            {kViewAndApp, &TestView::OnShared},
        };
        return DispatchCommand<TestView>(*this, map, id, action) || CView::OnCmdMsg(id, action);
    }
    void OnViewOnly() { g_calls.push_back("view only"); }
    void OnShared() { g_calls.push_back("view shared"); }
};

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("RoutingTest") {}
    bool OnCmdMsg(UINT id, CmdAction action) override {
        static const CommandEntry<TestApp> map[] = {
            {kViewAndApp, &TestApp::OnShared},
            {kAppOnly, &TestApp::OnAppOnly},
        };
        return DispatchCommand<TestApp>(*this, map, id, action) || CWinApp::OnCmdMsg(id, action);
    }
    void OnShared() { g_calls.push_back("app shared"); }
    void OnAppOnly() { g_calls.push_back("app only"); }
};

class CommandRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        AfxRegisterString(kResource, "Routing\n\nR\nR Files (*.r)\n.r\nR.Document\nR Document");
        AfxRegisterMenu(kResource, MenuResource{{{"&Menu",
                                                  {{"View only", kViewOnly},
                                                   {"Both", kViewAndApp},
                                                   {"App only", kAppOnly},
                                                   {"Nobody", kNobody}}}}});
        m_app.SetRegistryKey("Zorvik Tests");
        m_app.LoadStdProfileSettings(4);
        m_app.AddDocTemplate(new CSingleDocTemplate(
            kResource, &CreateObject<TestDocument, CDocument>, &CreateObject<CFrameWnd, CFrameWnd>,
            &CreateObject<TestView, CView>));
        ASSERT_NE(m_app.OpenDocumentFile(""), nullptr);
        m_frame = m_app.m_pMainWnd;
        ASSERT_NE(m_frame, nullptr);
    }

    TestApp m_app;
    CFrameWnd* m_frame = nullptr;
};

TEST_F(CommandRoutingTest, ViewComesBeforeTheApplication) {
    m_frame->GetCommandAction(kViewAndApp)->trigger();
    m_frame->GetCommandAction(kViewOnly)->trigger();
    m_frame->GetCommandAction(kAppOnly)->trigger();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"view shared", "view only", "app only"}));
}

TEST_F(CommandRoutingTest, CommandWithoutHandlerIsDisabledAndOthersEnabled) {
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(m_frame->GetCommandAction(kViewOnly)->isEnabled());
    EXPECT_TRUE(m_frame->GetCommandAction(kAppOnly)->isEnabled());
    EXPECT_FALSE(m_frame->GetCommandAction(kNobody)->isEnabled());
    EXPECT_FALSE(m_frame->RouteCommand(kNobody, CmdAction::Execute));
}

TEST_F(CommandRoutingTest, TitleIsTheDocumentsTitleAndTheApplicationTitle) {
    EXPECT_EQ(m_frame->GetWindowText(), "Untitled - Routing");
}

TEST_F(CommandRoutingTest, RedrawWithUpdateNowPaintsBeforeItReturns) {
    m_frame->ShowWindow(SW_SHOW);
    QApplication::processEvents();
    CView* view = m_frame->GetActiveView();
    QSignalSpy paints(&view->Events(), &CViewEvents::painted);
    QSignalSpy redraws(&view->Events(), &CViewEvents::redrawn);
    view->RedrawWindow(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(paints.count(), 1);
    EXPECT_EQ(redraws.count(), 1);
    view->RedrawWindow(RDW_INVALIDATE);
    EXPECT_EQ(paints.count(), 1);  // comes later, with the event loop
    ASSERT_TRUE(paints.wait(10000));
    EXPECT_EQ(redraws.count(), 1);  // a paint the window system made is no redraw
}

TEST_F(CommandRoutingTest, RecentFileListKeepsTheNewestFourOnce) {
    for (const char* path : {"/a.r", "/b.r", "/c.r", "/d.r", "/e.r", "/c.r"}) {
        m_app.AddToRecentFileList(path);
    }
    EXPECT_EQ(m_app.GetRecentFiles(), (std::vector<std::string>{"/c.r", "/e.r", "/d.r", "/b.r"}));
    QSettings settings(QStringLiteral("Zorvik Tests"), QStringLiteral("RoutingTest"));
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(),
              QStringLiteral("/c.r"));
    EXPECT_FALSE(settings.contains(QStringLiteral("Recent File List/File5")));
}

TEST(DocumentString, FieldsAreSeparatedByNewlines) {
    AfxRegisterString(kResource + 1, "Title\n\nType\nFilter (*.x)");
    EXPECT_EQ(AfxDocStringField(kResource + 1, 0), "Title");
    EXPECT_EQ(AfxDocStringField(kResource + 1, 1), "");
    EXPECT_EQ(AfxDocStringField(kResource + 1, 3), "Filter (*.x)");
    EXPECT_EQ(AfxDocStringField(kResource + 1, 5), "");
}

// QSettings reads its file whole when it is made: a FIFO in the settings file's place made the
// program wait for a writer forever before its window came up, and a link to /dev/zero was read
// without end. Such a file is passed over now (no recent files) and left as it is.
TEST(RecentFileList, ASettingsFileThatIsAFifoOrADeviceIsPassedOverAndKept) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    const std::filesystem::path folder =
        std::filesystem::path(config.path().toStdString()) / "Zorvik Tests";
    std::filesystem::create_directories(folder);
    const std::string conf = (folder / "SettingsFileTest.conf").string();

    // The file QSettings(organisation, application) uses is the one read.
    std::ofstream(conf) << "[Recent%20File%20List]\nFile1=/kept.r\n";
    {
        CWinApp app("SettingsFileTest");
        app.SetRegistryKey("Zorvik Tests");
        app.LoadStdProfileSettings(4);
        EXPECT_EQ(app.GetRecentFiles(), std::vector<std::string>{"/kept.r"});
    }

    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
        std::filesystem::remove(conf);
        if (fifo) {
            ASSERT_EQ(::mkfifo(conf.c_str(), 0644), 0);
        } else {
            std::filesystem::create_symlink("/dev/zero", conf);
        }
        CWinApp app("SettingsFileTest");
        app.SetRegistryKey("Zorvik Tests");
        auto load = std::async(std::launch::async, [&app] { app.LoadStdProfileSettings(4); });
        if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "reading the settings did not return";
            ::close(::open(conf.c_str(), O_WRONLY | O_NONBLOCK));  // lets a FIFO reader end
        }
        load.get();
        EXPECT_TRUE(app.GetRecentFiles().empty());
        if (fifo) {
            app.AddToRecentFileList("/a.r");
            EXPECT_EQ(app.GetRecentFiles(), std::vector<std::string>{"/a.r"});
            struct stat info;
            ASSERT_EQ(::stat(conf.c_str(), &info), 0);
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
        }
        EXPECT_EQ(std::filesystem::is_symlink(conf), !fifo);
    }
    if (oldConfig) {
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
