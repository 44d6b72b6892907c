/*
 * Ties the controls of the two Properties pages to their members, with one DDX_Text list per page
 * serving both loading and reading back.
 */
#include "zorvik/dialogs/CMyPropertyPage1.h"
#include "zorvik/dialogs/CMyPropertyPage2.h"
#include "zorvik/resources/DialogTemplates.h"
#include "zorvik/resources/resource.h"

CMyPropertyPage1::CMyPropertyPage1() : CPropertyPage(IDD_PROPPAGE_PICTURE) {
    // Both constructors register the templates, so neither page relies on the other being built
    // first.
    zorvik::resources::RegisterDialogTemplates();
}

void CMyPropertyPage1::DoDataExchange(CDataExchange* pDX) {
    // The order decides which of several bad fields is reported: here the atom comes first, in the
    // L-system editor the angle.
    DDX_Text(pDX, IDC_PAGE_ATOM, m_atom);
    DDX_Text(pDX, IDC_PAGE_FSTRING, m_fString);
    DDX_Text(pDX, IDC_PAGE_XSTRING, m_xString);
    DDX_Text(pDX, IDC_PAGE_YSTRING, m_yString);
    DDX_Text(pDX, IDC_PAGE_ANGLE, m_angle);
    DDX_Text(pDX, IDC_PAGE_X0, m_x0);
    DDX_Text(pDX, IDC_PAGE_SCALE, m_scale);
    DDX_Text(pDX, IDC_PAGE_START_ANGLE, m_startAngle);
    DDX_Text(pDX, IDC_PAGE_DEPTH, m_depth);
    DDX_Text(pDX, IDC_PAGE_Y0, m_y0);
}

CMyPropertyPage2::CMyPropertyPage2() : CPropertyPage(IDD_PROPPAGE_DEFAULTS) {
    zorvik::resources::RegisterDialogTemplates();
}

void CMyPropertyPage2::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_MOVE_STEP, m_moveStep);
    DDX_Text(pDX, IDC_ROTATE_STEP, m_rotateStep);
    DDX_Text(pDX, IDC_ZOOM_STEP, m_zoomStep);
}
