#pragma once

#include <QString>

#include "zorvik/framework/CDialog.h"

class CPropertySheet;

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

    CPropertySheet* m_sheet = nullptr;
    bool m_created = false;
};
