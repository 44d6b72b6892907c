#include "zorvik/framework/CFrameWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "zorvik/core/CDocument.h"
#include "zorvik/framework/CAppContext.h"
#include "zorvik/framework/CDocumentHost.h"
#include "zorvik/framework/CView.h"
#include "zorvik/framework/ResourceImages.h"
#include "zorvik/framework/Resources.h"
#include "zorvik/framework/StandardIds.h"

namespace {

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

const CommandEntry<CFrameWnd> kFrameMap[] = {
    {ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheckToolBar},
    {ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheckStatusBar},
    {ID_HELP_FINDER, &CFrameWnd::OnHelpFinder},
    {ID_HELP, &CFrameWnd::OnHelp},
    {ID_CONTEXT_HELP, &CFrameWnd::OnContextHelp},
    {ID_DEFAULT_HELP, &CFrameWnd::OnHelpFinder},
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
        CDocumentHost* host = m_frame.GetDocumentHost();
        if (host && !host->SaveModified()) {
            event->ignore();
            return;
        }
        if (CAppContext* app = CAppContext::Current(); app && app->GetMainWnd() == &m_frame) {
            app->SaveWindowPlacement();
        }
        event->accept();
    }

private:
    CFrameWnd& m_frame;
};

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
            if (entry.id == ID_FILE_MRU_FILE1) {
                AddRecentFileEntries(*qmenu);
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

// One entry for each place of the application's recent-file list and a separator after them,
// all hidden until UpdateRecentFileEntries gives them files.
void CFrameWnd::AddRecentFileEntries(QMenu& menu) {
    const int count = CAppContext::Current() ? CAppContext::Current()->GetMaxRecentFiles() : 0;
    for (int i = 0; i < count; ++i) {
        QAction* action = GetCommandAction(ID_FILE_MRU_FILE1 + static_cast<UINT>(i));
        action->setVisible(false);
        menu.addAction(action);
        m_recentFileActions.push_back(action);
    }
    m_recentFileSeparator = menu.addSeparator();
    m_recentFileSeparator->setVisible(false);
    UpdateRecentFileEntries();
}

// "&1 ~/pictures/star.frc": the number as the mnemonic, the home folder as "~", and an
// ampersand of the name doubled so that it shows.
void CFrameWnd::UpdateRecentFileEntries() {
    const std::vector<std::string> none;
    const std::vector<std::string>& files =
        CAppContext::Current() ? CAppContext::Current()->GetRecentFiles() : none;
    const QString home = QDir::homePath() + QLatin1Char('/');
    for (std::size_t i = 0; i < m_recentFileActions.size(); ++i) {
        QAction* action = m_recentFileActions[i];
        if (i >= files.size()) {
            action->setVisible(false);
            continue;
        }
        QString name = Text(files[i]);
        if (name.startsWith(home)) {
            name = QStringLiteral("~/") + name.mid(home.size());
        }
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        action->setVisible(true);
    }
    if (m_recentFileSeparator) {
        m_recentFileSeparator->setVisible(!files.empty() && !m_recentFileActions.empty());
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
    if (m_documentHost && m_documentHost->OnDocumentCmdMsg(id, action)) {
        return true;
    }
    if (OnCmdMsg(id, action)) {
        return true;
    }
    return CAppContext::Current() && CAppContext::Current()->OnCmdMsg(id, action);
}

void CFrameWnd::UpdateCommandUI() {
    UpdateRecentFileEntries();
    for (auto& [id, action] : m_actions) {
        action->setEnabled(RouteCommand(id, CmdAction::Query));
        if (id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR) {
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
    ShowControlBar(ID_VIEW_TOOLBAR, !IsControlBarVisible(ID_VIEW_TOOLBAR));
}

void CFrameWnd::OnBarCheckStatusBar() {
    ShowControlBar(ID_VIEW_STATUS_BAR, !IsControlBarVisible(ID_VIEW_STATUS_BAR));
}

void CFrameWnd::OnHelp() {
    OnHelpFinder();
}

void CFrameWnd::OnHelpFinder() {
    // The program's own help command (the view's) takes these commands first; the frame's
    // fallback only says where help would be.
    SetMessageText(AfxLoadString(AFX_IDS_IDLEMESSAGE));
}

void CFrameWnd::OnContextHelp() {
    SetMessageText(AfxLoadString(AFX_IDS_HELPMODEMESSAGE));
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_documentHost ? m_documentHost->GetDocument() : nullptr;
}

// The document's title with the modified mark's place ("[*]", an asterisk while the document
// has changes that are not saved), then the program's name.
void CFrameWnd::OnUpdateFrameTitle() {
    std::string title;
    CDocument* document = GetActiveDocument();
    if (document) {
        title = document->GetTitle() + "[*] - ";
    }
    title += m_documentHost ? m_documentHost->GetDocString(0) : std::string();
    SetWindowText(title);
    if (m_window) {
        m_window->setWindowModified(document && document->IsModified());
    }
}

void CFrameWnd::SetWindowText(const std::string& text) {
    if (m_window) {
        m_window->setWindowTitle(Text(text));
    }
}

// The caption as the window shows it: the modified mark's place holds an asterisk while the
// document is modified and nothing otherwise.
std::string CFrameWnd::GetWindowText() const {
    if (!m_window) {
        return {};
    }
    QString title = m_window->windowTitle();
    title.replace(QStringLiteral("[*]"),
                  m_window->isWindowModified() ? QStringLiteral("*") : QString());
    return title.toStdString();
}

void CFrameWnd::SetMessageText(const std::string& text) {
    if (m_messageBar) {
        m_messageBar->SetPaneText(0, text);
    }
}

std::string CFrameWnd::GetMessageText() const {
    return m_messageBar ? m_messageBar->GetPaneText(0) : std::string();
}

void CFrameWnd::SetStateText(const std::string& text) {
    if (m_messageBar) {
        m_messageBar->SetStateText(text);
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
    if (!paths.empty() && CAppContext::Current()) {
        m_window->activateWindow();
        CAppContext::Current()->OpenDocumentFile(paths.front());
    }
}
