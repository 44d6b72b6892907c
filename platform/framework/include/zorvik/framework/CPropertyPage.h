#pragma once

#include <QString>

#include "zorvik/framework/CDialog.h"

class CPropertyPage;
class CPropertySheet;

// What a page asks of the sheet it is on: to come to the front when it refuses the values
// typed into it. The page knows the sheet only through this, so the sheet's code depends on
// the page's and not the other way round.
class CPropertyPageSite {
public:
    virtual void BringToFront(CPropertyPage* page) = 0;

protected:
    ~CPropertyPageSite() = default;
};

// One page of a property sheet, built from a page template; the template's caption is the
// text of its tab. The page's controls are created and filled when it is first shown, and read
// back whenever the user leaves it or confirms the sheet; a page never shown keeps its members.
class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(int templateId);

    QString GetTabText() const;
    bool IsCreated() const { return m_created; }

protected:
    // Called each time the page becomes the active one: fills the controls again.
    virtual bool OnSetActive();
    // Called when the user leaves the page or presses OK: false keeps the page active.
    virtual bool OnKillActive();
    void ShowForRefusal() override;

private:
    friend class CPropertySheet;
    bool CreatePage(QWidget* host);
    void DestroyPage();

    CPropertyPageSite* m_site = nullptr;
    bool m_created = false;
};
