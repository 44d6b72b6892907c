/*
 * Ties the About box to its template, registering the dialog templates at each construction, ahead
 * of DoModal.
 */
#include "zorvik/app/CAboutDialog.h"

#include "zorvik/resources/DialogTemplates.h"
#include "zorvik/resources/resource.h"

CAboutDialog::CAboutDialog() : CDialog(IDD_ABOUTBOX) {
    zorvik::resources::RegisterDialogTemplates();
}
