#include "zorvik/framework/CFrameWnd.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "KeyboardLocks.h"

#include "zorvik/core/CDocument.h"
#include "zorvik/framework/CDocTemplate.h"
#include "zorvik/framework/CView.h"
#include "zorvik/framework/CWinApp.h"
#include "zorvik/framework/ResourceImages.h"
#include "zorvik/framework/Resources.h"

namespace {

constexpr UINT kIdleMessage = 57345;      // AFX_IDS_IDLEMESSAGE
constexpr UINT kHelpModeMessage = 57346;  // AFX_IDS_HELPMODEMESSAGE
constexpr UINT kViewToolBar = 59392;      // ID_VIEW_TOOLBAR, also the toolbar's window id
constexpr UINT kViewStatusBar = 59393;    // ID_VIEW_STATUS_BAR, also the status bar's id
constexpr UINT kHelpFinder = 57667;
constexpr UINT kContextHelp = 57669;
constexpr UINT kHelp = 57670;
constexpr UINT kDefaultHelp = 57671;
constexpr UINT kIndicatorCaps = 59137;
constexpr UINT kIndicatorNum = 59138;
constexpr UINT kIndicatorScroll = 59139;
constexpr int kIndicatorPollMs = 250;

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Qt::ToolBarAreas AreasOf(DWORD align) {
    Qt::ToolBarAreas areas;
    if (align & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (align & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (align & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    if (align & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    return areas;
}

const CommandEntry<CFrameWnd> kFrameMap[] = {
    {kViewToolBar, &CFrameWnd::OnBarCheckToolBar},
    {kViewStatusBar, &CFrameWnd::OnBarCheckStatusBar},
    {kHelpFinder, &CFrameWnd::OnHelpFinder},
    {kHelp, &CFrameWnd::OnHelp},
    {kContextHelp, &CFrameWnd::OnContextHelp},
    {kDefaultHelp, &CFrameWnd::OnHelpFinder},
};

}  // namespace

// The frame's Qt window: accepts dropped files when allowed.
class CFrameWidget : public QMainWindow {
public:
    explicit CFrameWidget(CFrameWnd& frame) : m_frame(frame) {}

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
        }
    }
    void dropEvent(QDropEvent* event) override {
        std::vector<std::string> paths;
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                paths.push_back(url.toLocalFile().toStdString());
            }
        }
        if (!paths.empty()) {
            event->acceptProposedAction();
            m_frame.OnDropFiles(paths);
        }
    }
    void closeEvent(QCloseEvent* event) override {
        CDocTemplate* docTemplate = m_frame.GetDocTemplate();
        if (docTemplate && !docTemplate->SaveModified()) {
            event->ignore();
            return;
        }
        event->accept();
    }

private:
    CFrameWnd& m_frame;
};

// ---------------------------------------------------------------------------------------------
// CToolBar

bool CToolBar::CreateEx(CFrameWnd* parent, DWORD, DWORD style, int, int, int, int, UINT id) {
    if (!parent || !parent->GetWidget()) {
        return false;
    }
    m_frame = parent;
    m_bar = new QToolBar(parent->GetWidget());
    m_bar->setObjectName(QStringLiteral("toolbar"));
    m_bar->setMovable(true);
    m_bar->setFloatable(true);
    m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_bar->setAllowedAreas(Qt::TopToolBarArea);
    m_bar->setVisible(style & 0x10000000u);  // WS_VISIBLE
    m_checkGroup = new QActionGroup(m_bar);
    m_checkGroup->setExclusive(true);
    parent->RegisterControlBar(id, m_bar);
    return true;
}

bool CToolBar::LoadToolBar(UINT resourceId) {
    const ToolbarResource* resource = AfxFindToolbar(resourceId);
    if (!m_bar || !resource) {
        return false;
    }
    m_bar->setIconSize(QSize(resource->buttonWidth, resource->buttonHeight));
    std::size_t image = 0;
    for (UINT id : resource->buttons) {
        m_items.push_back(id);
        if (id == 0) {
            m_bar->addSeparator();
            continue;
        }
        QAction* action = m_frame->GetCommandAction(id);
        if (image < resource->images.size()) {
            action->setIcon(QIcon(QPixmap::fromImage(MakeImage(resource->images[image]))));
        }
        ++image;
        m_bar->addAction(action);
    }
    return true;
}

int CToolBar::CommandToIndex(UINT id) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] == id && id != 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)] : 0;
}

// A check-group button keeps its pressed state itself: clicking it presses it and releases the
// others of the group; clicking it again leaves it pressed.
void CToolBar::SetButtonStyle(int index, UINT style) {
    UINT id = GetItemID(index);
    if (id == 0) {
        return;
    }
    QAction* action = m_frame->GetCommandAction(id);
    if (style == TBBS_CHECKGROUP) {
        action->setCheckable(true);
        m_checkGroup->addAction(action);
    } else {
        m_checkGroup->removeAction(action);
        action->setCheckable(false);
    }
}

void CToolBar::EnableDocking(DWORD align) {
    if (m_bar) {
        m_bar->setAllowedAreas(AreasOf(align));
    }
}

// ---------------------------------------------------------------------------------------------
// CStatusBar

bool CStatusBar::Create(CFrameWnd* parent, DWORD style, UINT id) {
    if (!parent || !parent->GetWidget()) {
        return false;
    }
    m_bar = new QStatusBar(parent->GetWidget());
    m_bar->setObjectName(QStringLiteral("statusbar"));
    m_bar->setSizeGripEnabled(true);
    parent->GetWidget()->setStatusBar(m_bar);
    m_bar->setVisible(style & 0x10000000u);  // WS_VISIBLE
    // When a prompt goes away the message pane shows the idle text again.
    QObject::connect(m_bar, &QStatusBar::messageChanged, m_bar,
                     [this](const QString& message) { ShowIdleText(message); });
    parent->RegisterControlBar(id, m_bar);
    parent->RegisterStatusBar(this);
    return true;
}

void CStatusBar::ShowIdleText(const QString& message) {
    if (message.isEmpty()) {
        m_bar->showMessage(Text(AfxLoadString(kIdleMessage)));
    }
}

// An indicator shows its text while its lock is on. Where the platform does not tell the lock
// states the panes keep their width and stay blank.
void CStatusBar::UpdateIndicators() {
    KeyboardLocks locks;
    if (!ReadKeyboardLocks(locks)) {
        return;
    }
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        QLabel* pane = m_panes[i];
        if (!pane) {
            continue;
        }
        bool on = (m_ids[i] == kIndicatorCaps && locks.capsLock) ||
                  (m_ids[i] == kIndicatorNum && locks.numLock) ||
                  (m_ids[i] == kIndicatorScroll && locks.scrollLock);
        const QString text = on ? Text(AfxLoadString(m_ids[i])) : QString();
        if (pane->text() != text) {
            pane->setText(text);
        }
    }
}

bool CStatusBar::SetIndicators(const UINT* ids, int count) {
    if (!m_bar || !ids || count <= 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        m_ids.push_back(ids[i]);
        if (ids[i] == 0) {
            m_panes.push_back(nullptr);
            continue;
        }
        auto* pane = new QLabel(m_bar);
        pane->setObjectName(QStringLiteral("indicator%1").arg(ids[i]));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const QString text = Text(AfxLoadString(ids[i]));
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 8);
        pane->setAlignment(Qt::AlignCenter);
        m_bar->addPermanentWidget(pane);
        m_panes.push_back(pane);
    }
    m_bar->showMessage(Text(AfxLoadString(kIdleMessage)));
    KeyboardLocks locks;
    if (ReadKeyboardLocks(locks)) {
        // The lock keys may change in any window, so their state is polled, not followed.
        auto* timer = new QTimer(m_bar);
        QObject::connect(timer, &QTimer::timeout, m_bar, [this] { UpdateIndicators(); });
        timer->start(kIndicatorPollMs);
        UpdateIndicators();
    }
    return true;
}

void CStatusBar::SetPaneText(int index, const std::string& text) {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) {
        return;
    }
    if (QLabel* pane = m_panes[static_cast<std::size_t>(index)]) {
        pane->setText(Text(text));
    } else if (m_bar) {
        if (text.empty()) {
            m_bar->showMessage(Text(AfxLoadString(kIdleMessage)));
        } else {
            m_bar->showMessage(Text(text));
        }
    }
}

std::string CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) {
        return std::string();
    }
    if (QLabel* pane = m_panes[static_cast<std::size_t>(index)]) {
        return pane->text().toStdString();
    }
    return m_bar ? m_bar->currentMessage().toStdString() : std::string();
}

// ---------------------------------------------------------------------------------------------
// CFrameWnd

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    // The window takes the view's window and the bars with it; the view object goes after.
    delete m_window;
}

bool CFrameWnd::PreCreateWindow(CREATESTRUCT&) {
    return true;
}

bool CFrameWnd::LoadFrame(UINT resourceId, CCreateContext* context) {
    CREATESTRUCT cs;
    cs.lpCreateParams = context;
    cs.lpszName = AfxDocStringField(resourceId, 0);
    if (!PreCreateWindow(cs)) {
        return false;
    }
    m_window = new CFrameWidget(*this);
    m_window->setObjectName(QStringLiteral("mainframe"));
    m_window->setWindowIcon(AfxLoadIcon(resourceId));
    m_window->setWindowTitle(Text(cs.lpszName));
    if (const MenuResource* menu = AfxFindMenu(resourceId)) {
        BuildMenu(*menu);
    }
    if (OnCreate(&cs) == -1) {
        return false;
    }
    m_window->resize(800, 600);
    return true;
}

void CFrameWnd::BuildMenu(const MenuResource& menu) {
    for (const MenuPopup& popup : menu.popups) {
        QMenu* qmenu = m_window->menuBar()->addMenu(Text(popup.text));
        for (const MenuEntry& entry : popup.entries) {
            if (!entry.text) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = GetCommandAction(entry.id);
            action->setText(Text(entry.text));
            action->setToolTip(Text(AfxCommandTooltip(entry.id)));
            qmenu->addAction(action);
        }
        QObject::connect(qmenu, &QMenu::aboutToShow, m_window, [this] { UpdateCommandUI(); });
    }
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    CCreateContext* context = lpCreateStruct ? lpCreateStruct->lpCreateParams : nullptr;
    if (context && context->m_pNewViewClass) {
        m_view = context->m_pNewViewClass();
        if (!m_view) {
            return -1;
        }
        m_view->Create(m_window, this);
        m_view->m_pDocument = context->m_pCurrentDoc;
        m_window->setCentralWidget(m_view->GetWidget());
        m_view->GetWidget()->setFocus();
    }
    return 0;
}

QAction* CFrameWnd::GetCommandAction(UINT id) {
    auto it = m_actions.find(id);
    if (it != m_actions.end()) {
        return it->second;
    }
    auto* action = new QAction(m_window);
    action->setData(id);
    action->setStatusTip(Text(AfxCommandPrompt(id)));
    std::string tooltip = AfxCommandTooltip(id);
    if (!tooltip.empty()) {
        action->setText(Text(tooltip));
        action->setToolTip(Text(tooltip));
    }
    QObject::connect(action, &QAction::triggered, m_window, [this, id] { OnCommand(id); });
    m_actions.emplace(id, action);
    return action;
}

void CFrameWnd::OnCommand(UINT id) {
    RouteCommand(id, CmdAction::Execute);
    UpdateCommandUI();
}

bool CFrameWnd::OnCmdMsg(UINT id, CmdAction action) {
    return DispatchCommand<CFrameWnd>(*this, kFrameMap, id, action);
}

bool CFrameWnd::RouteCommand(UINT id, CmdAction action) {
    if (m_view && m_view->OnCmdMsg(id, action)) {
        return true;
    }
    if (m_docTemplate && m_docTemplate->OnDocumentCmdMsg(id, action)) {
        return true;
    }
    if (OnCmdMsg(id, action)) {
        return true;
    }
    return AfxGetApp() && AfxGetApp()->OnCmdMsg(id, action);
}

void CFrameWnd::UpdateCommandUI() {
    for (auto& [id, action] : m_actions) {
        action->setEnabled(RouteCommand(id, CmdAction::Query));
        if (id == kViewToolBar || id == kViewStatusBar) {
            action->setCheckable(true);
            action->setChecked(IsControlBarVisible(id));
        }
    }
}

void CFrameWnd::EnableDocking(DWORD align) {
    m_window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    (void)align;
}

void CFrameWnd::DockControlBar(CToolBar* bar) {
    if (bar && bar->GetToolBar()) {
        m_window->addToolBar(Qt::TopToolBarArea, bar->GetToolBar());
    }
}

void CFrameWnd::RegisterControlBar(UINT barId, QWidget* bar) {
    m_controlBars[barId] = bar;
    if (auto* toolBar = qobject_cast<QToolBar*>(bar)) {
        QObject::connect(toolBar, &QToolBar::visibilityChanged, m_window,
                         [this](bool) { UpdateCommandUI(); });
    }
}

QWidget* CFrameWnd::GetControlBar(UINT barId) const {
    auto it = m_controlBars.find(barId);
    return it == m_controlBars.end() ? nullptr : it->second;
}

void CFrameWnd::ShowControlBar(UINT barId, bool show) {
    if (QWidget* bar = GetControlBar(barId)) {
        bar->setVisible(show);
    }
    UpdateCommandUI();
}

bool CFrameWnd::IsControlBarVisible(UINT barId) const {
    QWidget* bar = GetControlBar(barId);
    return bar && !bar->isHidden();
}

void CFrameWnd::OnBarCheckToolBar() {
    ShowControlBar(kViewToolBar, !IsControlBarVisible(kViewToolBar));
}

void CFrameWnd::OnBarCheckStatusBar() {
    ShowControlBar(kViewStatusBar, !IsControlBarVisible(kViewStatusBar));
}

void CFrameWnd::OnHelp() {
    OnHelpFinder();
}

void CFrameWnd::OnHelpFinder() {
    // The program's own help command (the view's) takes these commands first; the frame's
    // fallback only says where help would be.
    SetMessageText(AfxLoadString(kIdleMessage));
}

void CFrameWnd::OnContextHelp() {
    SetMessageText(AfxLoadString(kHelpModeMessage));
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_docTemplate ? m_docTemplate->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle() {
    std::string title;
    if (CDocument* document = GetActiveDocument()) {
        title = document->GetTitle() + " - ";
    }
    title += m_docTemplate ? m_docTemplate->GetDocString(0) : std::string();
    SetWindowText(title);
}

void CFrameWnd::SetWindowText(const std::string& text) {
    if (m_window) {
        m_window->setWindowTitle(Text(text));
    }
}

std::string CFrameWnd::GetWindowText() const {
    return m_window ? m_window->windowTitle().toStdString() : std::string();
}

void CFrameWnd::SetMessageText(const std::string& text) {
    if (m_messageBar) {
        m_messageBar->SetPaneText(0, text);
    }
}

void CFrameWnd::ShowWindow(int command) {
    if (m_window) {
        m_window->setVisible(command != SW_HIDE);
    }
}

void CFrameWnd::UpdateWindow() {
    if (m_window) {
        m_window->repaint();
    }
}

void CFrameWnd::DragAcceptFiles(bool accept) {
    if (m_window) {
        m_window->setAcceptDrops(accept);
    }
}

QMainWindow* CFrameWnd::GetWidget() const {
    return m_window;
}

// A single-document program opens the first file dropped.
void CFrameWnd::OnDropFiles(const std::vector<std::string>& paths) {
    if (!paths.empty() && AfxGetApp()) {
        m_window->activateWindow();
        AfxGetApp()->OpenDocumentFile(paths.front());
    }
}
