#include "zorvik/app/CAboutDialog.h"

#include "DialogTemplates.h"
#include "zorvik/app/resource.h"

CAboutDialog::CAboutDialog() : CDialog(IDD_ABOUTBOX) {
    zorvik::resources::RegisterDialogTemplates();
}
