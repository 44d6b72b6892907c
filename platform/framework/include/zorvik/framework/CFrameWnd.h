#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zorvik/framework/CCmdTarget.h"
#include "zorvik/framework/StandardIds.h"

class CDocumentHost;
class CDocument;
class CFrameWnd;
class CView;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMainWindow;
class QStatusBar;
class QToolBar;
class QString;
class QWidget;
class CFrameWidget;

// What the frame needs to make its view.
struct CCreateContext {
    std::unique_ptr<CView> (*m_pNewViewClass)() = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
};

struct CREATESTRUCT {
    CCreateContext* lpCreateParams = nullptr;
    std::string lpszName;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// The dockable toolbar: its buttons are the frame's command actions, in the order of a toolbar
// resource, with gaps for separators.
class CToolBar {
public:
    bool CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, int left = 0, int top = 0,
                  int right = 0, int bottom = 0, UINT id = AFX_IDW_TOOLBAR);
    bool LoadToolBar(UINT resourceId);
    // The index of the command's button counting separators, -1 when it has none.
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void SetButtonStyle(int index, UINT style);
    void EnableDocking(DWORD align);
    QToolBar* GetToolBar() const { return m_bar; }

private:
    CFrameWnd* m_frame = nullptr;
    QToolBar* m_bar = nullptr;
    QActionGroup* m_checkGroup = nullptr;
    std::vector<UINT> m_items;  // command of each item, 0 for a separator
};

// The status bar: the message pane and the indicator panes.
class MessagePane;

class CStatusBar {
public:
    bool Create(CFrameWnd* parent, DWORD style, UINT id = AFX_IDW_STATUS_BAR);
    bool SetIndicators(const UINT* ids, int count);
    // Pane 0 is the message pane.
    void SetPaneText(int index, const std::string& text);
    std::string GetPaneText(int index) const;
    // The pane of the view's state, left of the indicators: what the picture costs and
    // whether it is being drawn. Made on first use.
    void SetStateText(const std::string& text);
    std::string GetStateText() const;
    QStatusBar* GetStatusBar() const { return m_bar; }

private:
    void UpdateIndicators();

    QStatusBar* m_bar = nullptr;
    MessagePane* m_message = nullptr;  // pane 0
    std::vector<UINT> m_ids;
    std::vector<QLabel*> m_panes;  // null for the message pane
    QLabel* m_statePane = nullptr;
};

// The main frame window: menu, control bars, the view in the client area, the title, command
// routing (view, document, frame, application), and files dropped on it.
class CFrameWnd : public CCmdTarget {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the window from resource id (its menu, icon and title) and calls OnCreate.
    bool LoadFrame(UINT resourceId, CCreateContext* context);
    virtual bool PreCreateWindow(CREATESTRUCT& cs);
    // Makes the view from the context. Returns -1 on failure, 0 otherwise.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);

    bool OnCmdMsg(UINT id, CmdAction action) override;
    // Runs a command through the view, the document, the frame and the application; false
    // when no one handles it.
    bool RouteCommand(UINT id, CmdAction action);
    // Enables each command's actions by whether it has a handler, and ticks the bar entries.
    void UpdateCommandUI();
    // The one action of a command, shared by menu and toolbar; made on first use.
    QAction* GetCommandAction(UINT id);

    void EnableDocking(DWORD align);
    void DockControlBar(CToolBar* bar);
    void ShowControlBar(UINT barId, bool show);
    bool IsControlBarVisible(UINT barId) const;
    void RegisterControlBar(UINT barId, QWidget* bar);
    void RegisterStatusBar(CStatusBar* bar) { m_messageBar = bar; }

    void SetDocumentHost(CDocumentHost* host) { m_documentHost = host; }
    CDocumentHost* GetDocumentHost() const { return m_documentHost; }
    CView* GetActiveView() const { return m_view.get(); }
    CDocument* GetActiveDocument() const;
    void OnUpdateFrameTitle();
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void SetMessageText(const std::string& text);
    // What the message pane shows now; empty without a status bar.
    std::string GetMessageText() const;
    // The status bar's pane of the view's state.
    void SetStateText(const std::string& text);
    void ShowWindow(int command);
    void UpdateWindow();
    void DragAcceptFiles(bool accept = true);
    QMainWindow* GetWidget() const;
    QWidget* GetControlBar(UINT barId) const;

    // The frame's standard commands.
    void OnBarCheckToolBar();
    void OnBarCheckStatusBar();
    void OnHelp();
    void OnHelpFinder();
    void OnContextHelp();

private:
    friend class CFrameWidget;
    void OnCommand(UINT id);
    void OnDropFiles(const std::vector<std::string>& paths);
    void BuildMenu(const struct MenuResource& menu);
    void AddRecentFileEntries(QMenu& menu);
    void UpdateRecentFileEntries();

    std::unique_ptr<CView> m_view;
    CFrameWidget* m_window = nullptr;
    CDocumentHost* m_documentHost = nullptr;
    std::map<UINT, QAction*> m_actions;
    std::vector<QAction*> m_recentFileActions;  // the file menu's recent files, newest first
    QAction* m_recentFileSeparator = nullptr;
    std::map<UINT, QWidget*> m_controlBars;
    CStatusBar* m_messageBar = nullptr;
};
