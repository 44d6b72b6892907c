#include "zorvik/dialogs/CLSystemDialog.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/view/CZorvikView.h"

// The editor starts from the picture as it is now, navigation included; OK replaces all ten
// fields at once and shows the result, Cancel leaves the picture alone.
void CZorvikView::OnCreateLSystem() {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return;
    }
    CLSystem& picture = document->m_lsystem;
    CLSystemDialog dialog;
    dialog.m_angle = picture.m_angle;
    dialog.m_atom = picture.GetAtom();
    dialog.m_x0 = picture.m_x0;
    dialog.m_y0 = picture.m_y0;
    dialog.m_fString = picture.GetFString();
    dialog.m_xString = picture.GetXString();
    dialog.m_yString = picture.GetYString();
    dialog.m_startAngle = picture.m_startAngle;
    dialog.m_scale = picture.m_scale;
    dialog.m_depth = picture.m_depth;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    picture.m_angle = dialog.m_angle;
    picture.SetAtom(dialog.m_atom);
    picture.m_x0 = dialog.m_x0;
    picture.m_y0 = dialog.m_y0;
    picture.SetFString(dialog.m_fString);
    picture.SetXString(dialog.m_xString);
    picture.SetYString(dialog.m_yString);
    picture.m_startAngle = dialog.m_startAngle;
    picture.m_scale = dialog.m_scale;
    picture.m_depth = dialog.m_depth;
    RepaintNow();
}
