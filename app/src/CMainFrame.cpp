/*
 * Creates the main window's toolbar and status bar along with the window itself. OnCreate runs the
 * base creation first, then each bar in turn, and returns -1 at the first failure, which abandons
 * the window; button styles and docking follow once both bars exist.
 */
#include "zorvik/app/CMainFrame.h"

#include "zorvik/resources/resource.h"

namespace {

constexpr DWORD kToolBarStyle = 0x50402834;    // child, visible, top, gripper, tooltips, ...
constexpr DWORD kStatusBarStyle = 0x50008200;  // child, visible, bottom

const UINT kIndicators[] = {
    ID_SEPARATOR,  // the message pane
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

}  // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) {
        return -1;
    }
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, 0, 0, 0, 0, AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_MAINFRAME)) {
        return -1;
    }
    if (!m_statusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
        !m_statusBar.SetIndicators(kIndicators, sizeof(kIndicators) / sizeof(UINT))) {
        return -1;
    }
    // One check group: pressing a mode button releases the others. CommandToIndex finds the
    // buttons by id, so LoadToolBar must have run.
    for (UINT id : {ID_MODE_MOVE, ID_MODE_ZOOM_IN, ID_MODE_OFF, ID_MODE_ZOOM_OUT}) {
        m_toolBar.SetButtonStyle(m_toolBar.CommandToIndex(id), TBBS_CHECKGROUP);
    }
    // Bar and frame must both allow docking before DockControlBar.
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    return 0;
}
