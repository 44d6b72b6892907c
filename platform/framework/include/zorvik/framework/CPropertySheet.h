#pragma once

#include <vector>

#include <QPointer>
#include <QString>

#include "zorvik/framework/AfxTypes.h"
#include "zorvik/framework/CPropertyPage.h"

class QDialog;
class QTabWidget;
class QWidget;
namespace zorvik {
class SheetWindow;
}

// A modal property sheet: a tab for each page added, and the buttons OK and Cancel (no Apply).
// OK reads back the active page and closes with IDOK only if it was accepted; leaving a page
// reads it back too, and a refusal keeps that page on top. Cancel, Esc and the close box close
// with IDCANCEL and read nothing. The pages are held by the caller.
class CPropertySheet : private CPropertyPageSite {
public:
    // No parent: the application's main window owns it (see DialogOwnerWindow).
    explicit CPropertySheet(QString caption, QWidget* parent = nullptr, int selectPage = 0);
    // The caption is a string of the string table.
    explicit CPropertySheet(UINT captionId, QWidget* parent = nullptr, int selectPage = 0);
    virtual ~CPropertySheet();
    CPropertySheet(const CPropertySheet&) = delete;
    CPropertySheet& operator=(const CPropertySheet&) = delete;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;

    // IDOK or IDCANCEL; -1 when a page's template is not in the registry.
    virtual int DoModal();

protected:
    virtual void OnOK();
    virtual void OnCancel();

private:
    friend class zorvik::SheetWindow;
    void OnTabChanged(int index);
    void BringToFront(CPropertyPage* page) override;
    void FocusFirstControl();
    void ActivatePage(int index);

    QString m_caption;
    QPointer<QWidget> m_parent;
    int m_active;
    std::vector<CPropertyPage*> m_pages;
    std::vector<QPointer<QWidget>> m_pageHosts;
    QPointer<QDialog> m_window;
    QPointer<QTabWidget> m_tabs;
    bool m_reverting = false;
};
