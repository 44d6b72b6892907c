/*
 * Binds the amount to its field and labels it with the caller's unit.
 */
#include "zorvik/dialogs/CStepDialog.h"

#include <QLabel>

#include "zorvik/resources/DialogTemplates.h"
#include "zorvik/resources/resource.h"

CStepDialog::CStepDialog(QWidget* parent) : CDialog(IDD_STEP, parent) {
    zorvik::resources::RegisterDialogTemplates();
}

void CStepDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_STEP, m_step);
}

bool CStepDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* unit = qobject_cast<QLabel*>(GetDlgItem(IDC_STEP_UNIT))) {
        // Read once here, so m_unit must be set before the dialog opens.
        unit->setText(QString::fromStdString(m_unit));
    }
    GotoDlgCtrl(GetDlgItem(IDC_STEP));
    // False keeps the focus set above.
    return false;
}
