/*
 * A dialog that serves as one tab of a property sheet: its controls are made when first shown,
 * filled on each return and read back on leaving, which a failed read refuses.
 */
#include "zorvik/framework/CPropertyPage.h"

CPropertyPage::CPropertyPage(int templateId) : CDialog(templateId, nullptr) {}

QString CPropertyPage::GetTabText() const {
    const zorvik::DialogTemplate* pageTemplate = zorvik::FindDialogTemplate(GetTemplateId());
    return pageTemplate != nullptr ? QString::fromStdString(pageTemplate->caption) : QString();
}

bool CPropertyPage::OnSetActive() {
    return UpdateData(false);
}

bool CPropertyPage::OnKillActive() {
    return UpdateData(true);
}

// Has no effect on a page that no sheet has added.
void CPropertyPage::ShowForRefusal() {
    if (m_site != nullptr) {
        m_site->BringToFront(this);
    }
}

bool CPropertyPage::CreatePage(QWidget* host) {
    if (!CreateControls(host)) {
        return false;
    }
    m_created = true;
    OnInitDialog();
    return true;
}

void CPropertyPage::DestroyPage() {
    DestroyControls();
    m_created = false;
}
