/*
 * Runs a modal window with a tab for each page and the OK and Cancel buttons. DoModal gives each
 * page an empty host widget, and ActivatePage fills it with controls the first time its tab is
 * shown. Changing tabs and pressing OK both ask the current page's OnKillActive, which can refuse;
 * m_active therefore moves on only after the page being left has agreed. When the window closes,
 * the controls are destroyed but the page objects remain for the caller to read.
 */
#include "zorvik/framework/CPropertySheet.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TemplateWidgets.h"
#include "zorvik/framework/CPropertyPage.h"
#include "zorvik/framework/Resources.h"

namespace zorvik {

// The window of one modal run of a sheet: Esc and the close box go to the sheet's OnCancel.
class SheetWindow : public QDialog {
public:
    SheetWindow(CPropertySheet* sheet, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
          m_sheet(sheet) {}

    void reject() override { m_sheet->OnCancel(); }
    // Calls QDialog's done directly, so closing from OnCancel does not come back through reject.
    void CloseWith(int result) { QDialog::done(result); }

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        m_sheet->FocusFirstControl();
    }

private:
    CPropertySheet* m_sheet;
};

namespace {

// The sheet's margins and buttons, in dialog units of the pages' font.
constexpr int kMargin = 7;
constexpr int kButtonGap = 4;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

}  // namespace
}  // namespace zorvik

CPropertySheet::CPropertySheet(QString caption, QWidget* parent, int selectPage)
    : m_caption(std::move(caption)), m_parent(parent), m_active(selectPage) {}

CPropertySheet::CPropertySheet(UINT captionId, QWidget* parent, int selectPage)
    : CPropertySheet(QString::fromStdString(AfxLoadString(captionId)), parent, selectPage) {}

CPropertySheet::~CPropertySheet() {
    // After a finished DoModal the window is already deleted and the guarded pointer is null, so
    // nothing is deleted twice.
    delete m_window.data();
}

// The sheet does not delete its pages: the caller keeps them alive while the sheet uses them.
// m_site is how a refusing page finds the sheet.
void CPropertySheet::AddPage(CPropertyPage* page) {
    page->m_site = this;
    m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)]
                                                : nullptr;
}

int CPropertySheet::DoModal() {
    if (m_pages.empty()) {
        return -1;
    }
    // All templates are checked before any widget is made, which lets the code below dereference
    // the lookups without testing them again.
    for (CPropertyPage* page : m_pages) {
        if (zorvik::FindDialogTemplate(page->GetTemplateId()) == nullptr) {
            return -1;
        }
    }
    const zorvik::DialogTemplate& firstTemplate =
        *zorvik::FindDialogTemplate(m_pages.front()->GetTemplateId());
    const QFont font = zorvik::DialogFont(firstTemplate);
    const zorvik::DialogBaseUnits units = zorvik::BaseUnitsOf(font);
    const QRect margin = zorvik::DialogUnitsToPixels(units, 0, 0, zorvik::kMargin, zorvik::kMargin);
    const QRect button =
        zorvik::DialogUnitsToPixels(units, 0, 0, zorvik::kButtonWidth, zorvik::kButtonHeight);
    const QRect gap = zorvik::DialogUnitsToPixels(units, 0, 0, zorvik::kButtonGap, 0);

    QWidget* parent = m_parent ? m_parent.data() : zorvik::DialogOwnerWindow();
    auto* window = new zorvik::SheetWindow(this, parent);
    m_window = window;
    window->setWindowTitle(m_caption);
    window->setModal(true);
    window->setFont(font);

    auto* tabs = new QTabWidget(window);
    m_tabs = tabs;
    m_pageHosts.clear();
    // Each host has the full size of its page's template from the start, so the window's size
    // takes account of pages whose controls do not exist yet.
    for (CPropertyPage* page : m_pages) {
        auto* host = new QWidget;
        host->setFixedSize(
            zorvik::TemplatePixelSize(*zorvik::FindDialogTemplate(page->GetTemplateId())));
        tabs->addTab(host, page->GetTabText());
        m_pageHosts.emplace_back(host);
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), window);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), window);
    ok->setDefault(true);
    for (QPushButton* each : {ok, cancel}) {
        each->setFixedSize(button.size());
    }
    QObject::connect(ok, &QPushButton::clicked, window, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, window, [this] { OnCancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(gap.width());
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(margin.width(), margin.height(), margin.width(), margin.height());
    layout->setSpacing(margin.height());
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The index can be checked only now, when the pages are known: 5 in a sheet of three pages
    // opens page 0.
    if (m_active < 0 || m_active >= GetPageCount()) {
        m_active = 0;
    }
    tabs->setCurrentIndex(m_active);
    ActivatePage(m_active);
    // Connected only after the first page is active. Adding tabs and choosing the first one also
    // change the current index, and OnTabChanged would take that for the user leaving a page.
    QObject::connect(tabs, &QTabWidget::currentChanged, window,
                     [this](int index) { OnTabChanged(index); });

    const int result = window->exec();
    // The controls live inside the hosts, so the pages let go of them before the window is deleted
    // with everything in it. Another DoModal then creates them afresh.
    for (CPropertyPage* page : m_pages) {
        page->DestroyPage();
    }
    m_pageHosts.clear();
    delete m_window.data();
    return result;
}

// The index must be valid, as the page is not tested for null. A new page gets its first values
// through OnInitDialog, so OnSetActive is left for pages shown again.
void CPropertySheet::ActivatePage(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page->IsCreated()) {
        page->CreatePage(m_pageHosts[static_cast<std::size_t>(index)]);
    } else {
        page->OnSetActive();
    }
}

void CPropertySheet::OnTabChanged(int index) {
    if (m_reverting || index == m_active || index < 0) {
        return;
    }
    // A refused field keeps its page on top: OnKillActive brings it back (BringToFront).
    if (!GetPage(m_active)->OnKillActive()) {
        return;
    }
    m_active = index;
    ActivatePage(index);
}

void CPropertySheet::BringToFront(CPropertyPage* page) {
    for (int index = 0; index < GetPageCount(); ++index) {
        if (GetPage(index) == page && m_tabs) {
            // setCurrentIndex signals the change before it returns. The flag makes OnTabChanged
            // ignore it, otherwise going back would ask a page to be left again.
            m_reverting = true;
            m_tabs->setCurrentIndex(index);
            m_reverting = false;
            m_active = index;
        }
    }
}

void CPropertySheet::FocusFirstControl() {
    if (CPropertyPage* page = GetPage(m_active)) {
        if (QWidget* first = page->FirstTabStop()) {
            first->setFocus(Qt::TabFocusReason);
        }
    }
}

void CPropertySheet::OnOK() {
    // Asking the current page is enough: a page left earlier had to pass the same check before its
    // tab could change.
    if (GetPage(m_active)->OnKillActive()) {
        if (auto* window = dynamic_cast<zorvik::SheetWindow*>(m_window.data())) {
            window->CloseWith(IDOK);
        }
    }
}

// No page is asked, so a wrong entry cannot block it. Values that pages read when their tabs were
// left stay in them, and the caller must go by the IDCANCEL result.
void CPropertySheet::OnCancel() {
    if (auto* window = dynamic_cast<zorvik::SheetWindow*>(m_window.data())) {
        window->CloseWith(IDCANCEL);
    }
}
