#include "zorvik/app/CAboutDialog.h"

#include <QMainWindow>
#include <QMessageBox>

#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/framework/CWinApp.h"

int CAboutDialog::DoModal() {
    CFrameWnd* frame = AfxGetMainWnd();
    QMessageBox::about(frame ? frame->GetWidget() : nullptr, QStringLiteral("О программе Zorvik"),
                       QStringLiteral("Zorvik Версия 2.5"));
    return 1;
}
