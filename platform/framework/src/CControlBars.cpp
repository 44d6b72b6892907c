#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "KeyboardLocks.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/framework/MessagePane.h"
#include "zorvik/framework/ResourceImages.h"
#include "zorvik/framework/Resources.h"
#include "zorvik/framework/StandardIds.h"

// The frame's control bars: the toolbar and the status bar.

namespace {

constexpr int kIndicatorPollMs = 250;
constexpr DWORD kVisibleStyle = 0x10000000;  // WS_VISIBLE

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

}  // namespace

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
    m_bar->setVisible(style & kVisibleStyle);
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
            // The image belongs to the button; the menu entry of the same command has none.
            action->setIconVisibleInMenu(false);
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
    m_bar->setVisible(style & kVisibleStyle);
    // A menu entry's prompt is the bar's own passing message, shown over the message pane;
    // when it goes away the pane, which kept its text, is seen again.
    m_message = new MessagePane(m_bar);
    m_bar->addWidget(m_message, 1);
    parent->RegisterControlBar(id, m_bar);
    parent->RegisterStatusBar(this);
    return true;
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
        bool on = (m_ids[i] == ID_INDICATOR_CAPS && locks.capsLock) ||
                  (m_ids[i] == ID_INDICATOR_NUM && locks.numLock) ||
                  (m_ids[i] == ID_INDICATOR_SCRL && locks.scrollLock);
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
    m_message->SetText(Text(AfxLoadString(AFX_IDS_IDLEMESSAGE)));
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
    } else if (m_message) {
        m_message->SetText(Text(text.empty() ? AfxLoadString(AFX_IDS_IDLEMESSAGE) : text));
    }
}

void CStatusBar::SetStateText(const std::string& text) {
    if (!m_bar) {
        return;
    }
    if (!m_statePane) {
        m_statePane = new QLabel(m_bar);
        m_statePane->setObjectName(QStringLiteral("viewState"));
        m_statePane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Its text changes with every draw: it may be cut short, but it never makes the window
        // wider (which would change the picture's size).
        m_statePane->setMinimumWidth(1);
        // First of the permanent panes: the bar counts its one normal widget, the message
        // pane, before them.
        constexpr int kFirstPermanentIndex = 1;
        m_bar->insertPermanentWidget(kFirstPermanentIndex, m_statePane);
    }
    m_statePane->setText(Text(text));
}

std::string CStatusBar::GetStateText() const {
    return m_statePane ? m_statePane->text().toStdString() : std::string();
}

std::string CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) {
        return std::string();
    }
    if (QLabel* pane = m_panes[static_cast<std::size_t>(index)]) {
        return pane->text().toStdString();
    }
    return m_message ? m_message->Text().toStdString() : std::string();
}
