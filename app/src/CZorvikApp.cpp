#include "zorvik/app/CZorvikApp.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>

#include "ZorvikResources.h"
#include "zorvik/app/CAboutDialog.h"
#include "zorvik/app/CMainFrame.h"
#include "zorvik/app/resource.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/framework/CDocTemplate.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/view/CZorvikView.h"

namespace {

const CommandEntry<CZorvikApp> kApplicationMessageMap[] = {
    {ID_APP_ABOUT, &CZorvikApp::OnAbout},
    {ID_FILE_NEW, &CWinApp::OnFileNew},
    {ID_FILE_OPEN, &CWinApp::OnFileOpen},
    {ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup},
    // The page setup sets paper and margins, which the printed picture is fitted into.
    {ID_FILE_PAGE_SETUP, &CWinApp::OnFilePrintSetup},
};

// The keys the menu texts promise (Ctrl+O, Ctrl+S, Ctrl+P), and F1 for help.
void BindKeys(CFrameWnd& frame) {
    frame.GetCommandAction(ID_FILE_OPEN)->setShortcut(QKeySequence(QKeySequence::Open));
    frame.GetCommandAction(ID_FILE_SAVE)->setShortcut(QKeySequence(QKeySequence::Save));
    frame.GetCommandAction(ID_FILE_PRINT)->setShortcut(QKeySequence(QKeySequence::Print));
    QAction* help = frame.GetCommandAction(ID_HELP);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    frame.GetWidget()->addAction(help);
}

}  // namespace

CZorvikApp::CZorvikApp() = default;

bool CZorvikApp::OnCmdMsg(UINT id, CmdAction action) {
    return DispatchCommand<CZorvikApp>(*this, kApplicationMessageMap, id, action) ||
           CWinApp::OnCmdMsg(id, action);
}

bool CZorvikApp::InitInstance() {
    RegisterZorvikResources();
    AfxEnableControlContainer();
    Enable3dControls();
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    // The PNG files of the image export hold their picture and open as documents.
    AddOpenFileFilter("Изображения Zorvik (*.png)");
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, &CreateObject<CZorvikDoc, CDocument>,
                                          &CreateObject<CMainFrame, CFrameWnd>,
                                          &CreateObject<CZorvikView, CView>));
    EnableShellOpen();
    RegisterShellFileTypes(true);
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    if (!ProcessShellCommand(commandLine)) {
        return false;
    }
    BindKeys(*m_pMainWnd);
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->DragAcceptFiles(true);
    return true;
}

void CZorvikApp::OnAbout() {
    CAboutDialog about;
    about.DoModal();
}
