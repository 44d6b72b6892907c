#include "zorvik/app/CMainFrame.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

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
    for (UINT id : {ID_MODE_MOVE, ID_MODE_ZOOM_IN, ID_MODE_OFF, ID_MODE_ZOOM_OUT}) {
        m_toolBar.SetButtonStyle(m_toolBar.CommandToIndex(id), TBBS_CHECKGROUP);
    }
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    return 0;
}

void CMainFrame::AddExamplesMenu(const std::vector<Example>& examples) {
    QMainWindow* window = GetWidget();
    const QList<QAction*> popups = window ? window->menuBar()->actions() : QList<QAction*>();
    QMenu* fileMenu = popups.isEmpty() ? nullptr : popups.front()->menu();
    if (!fileMenu) {
        return;
    }
    QAction* open = GetCommandAction(ID_FILE_OPEN);
    const QList<QAction*> entries = fileMenu->actions();
    const qsizetype at = entries.indexOf(open);
    QAction* before = at >= 0 && at + 1 < entries.size() ? entries[at + 1] : nullptr;
    auto* submenu = new QMenu(QStringLiteral("&Примеры"), fileMenu);
    submenu->setObjectName(QStringLiteral("examples"));
    for (std::size_t i = 0; i < examples.size(); ++i) {
        QAction* action = GetCommandAction(ID_EXAMPLE_FIRST + static_cast<UINT>(i));
        const QString title = QString::fromStdString(examples[i].title);
        action->setText(title);
        action->setStatusTip(QStringLiteral("Открыть пример «%1» по размеру окна").arg(title));
        submenu->addAction(action);
    }
    submenu->setEnabled(!examples.empty());
    fileMenu->insertMenu(before, submenu);
    UpdateCommandUI();
}
