#include "zorvik/dialogs/CLSystemDialog.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

// The editor starts from the picture as it is now, navigation included; OK replaces all ten
// fields at once and shows the result, Cancel leaves the picture alone.
void CZorvikView::OnCreateLSystem() {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return;
    }
    CLSystem& picture = document->m_lsystem;
    CLSystemDialog dialog;
    dialog.SetFields(picture.Fields());
    if (dialog.DoModal() != IDOK) {
        return;
    }
    const PictureFields before = picture.Fields();
    picture.SetFields(dialog.Fields());
    RecordChange(PictureChange::Single, before);
    RepaintNow();
}
