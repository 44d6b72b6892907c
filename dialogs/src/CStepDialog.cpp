#include "zorvik/dialogs/CStepDialog.h"

#include "zorvik/resources/DialogTemplates.h"
#include "zorvik/resources/resource.h"

CStepDialog::CStepDialog(QWidget* parent) : CDialog(IDD_STEP, parent) {
    zorvik::resources::RegisterDialogTemplates();
}

void CStepDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_STEP, m_step);
}
