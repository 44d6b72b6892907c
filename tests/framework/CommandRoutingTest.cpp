#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>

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
    const int before = view->GetPaintCount();
    view->RedrawWindow(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(view->GetPaintCount(), before + 1);
    view->RedrawWindow(RDW_INVALIDATE);
    EXPECT_EQ(view->GetPaintCount(), before + 1);  // comes later, with the event loop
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

}  // namespace
