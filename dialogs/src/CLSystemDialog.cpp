#include "zorvik/dialogs/CLSystemDialog.h"

#include "zorvik/resources/DialogTemplates.h"
#include "zorvik/resources/resource.h"

CLSystemDialog::CLSystemDialog(QWidget* parent) : CDialog(IDD_LSYSTEM, parent) {
    zorvik::resources::RegisterDialogTemplates();
}

// This order, not the order on screen, decides which of several bad fields is reported.
void CLSystemDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_ANGLE, m_angle);
    DDX_Text(pDX, IDC_ATOM, m_atom);
    DDX_Text(pDX, IDC_START_ANGLE, m_startAngle);
    DDX_Text(pDX, IDC_FSTRING, m_fString);
    DDX_Text(pDX, IDC_DEPTH, m_depth);
    DDX_Text(pDX, IDC_SCALE, m_scale);
    DDX_Text(pDX, IDC_X0, m_x0);
    DDX_Text(pDX, IDC_XSTRING, m_xString);
    DDX_Text(pDX, IDC_Y0, m_y0);
    DDX_Text(pDX, IDC_YSTRING, m_yString);
}
