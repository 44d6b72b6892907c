#include "zorvik/app/CZorvikApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTranslator>

#include "zorvik/app/CAboutDialog.h"
#include "zorvik/app/CMainFrame.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/framework/CDocTemplate.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/resources/ZorvikResources.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CZorvikView.h"

namespace {

const CommandEntry<CZorvikApp> kApplicationMessageMap[] = {
    {ID_APP_ABOUT, &CZorvikApp::OnAbout},
    {ID_FILE_NEW, &CZorvikApp::OnFileNew},
    {ID_FILE_OPEN, &CWinApp::OnFileOpen},
    {ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup},
    // The page setup sets paper and margins, which the printed picture is fitted into.
    {ID_FILE_PAGE_SETUP, &CWinApp::OnFilePrintSetup},
};

// The keys the menu texts promise (Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S, Ctrl+P), and F1 for
// help.
void BindKeys(CFrameWnd& frame) {
    frame.GetCommandAction(ID_FILE_NEW)->setShortcut(QKeySequence(QKeySequence::New));
    frame.GetCommandAction(ID_FILE_OPEN)->setShortcut(QKeySequence(QKeySequence::Open));
    frame.GetCommandAction(ID_FILE_SAVE)->setShortcut(QKeySequence(QKeySequence::Save));
    frame.GetCommandAction(ID_FILE_SAVE_AS)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    frame.GetCommandAction(ID_FILE_PRINT)->setShortcut(QKeySequence(QKeySequence::Print));
    frame.GetCommandAction(ID_EDIT_UNDO)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    frame.GetCommandAction(ID_EDIT_REDO)
        ->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    QAction* help = frame.GetCommandAction(ID_HELP);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    frame.GetWidget()->addAction(help);
}

// Qt's own texts (the buttons of message boxes, the file, print and page dialogs, the print
// preview's toolbar) in Russian, from the translations the system installs with Qt
// (qt6-translations-l10n on Debian). Installed once per process; without the files Qt keeps
// its English texts.
void InstallQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed) {
        return;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

}  // namespace

CZorvikApp::CZorvikApp() = default;

bool CZorvikApp::OnCmdMsg(UINT id, CmdAction action) {
    return DispatchCommand<CZorvikApp>(*this, kApplicationMessageMap, id, action) ||
           CWinApp::OnCmdMsg(id, action);
}

bool CZorvikApp::InitInstance() {
    // The window is Russian throughout, whatever the session's locale: the program's own
    // messages, those of the layers below it, and Qt's dialogs and buttons.
    zorvik::SetMessageLanguage(zorvik::MessageLanguage::Russian);
    InstallQtTranslations();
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
    // The picture takes the keys from the start: arrows, X and Z work without a click first.
    if (CView* view = m_pMainWnd->GetActiveView(); view && view->GetWidget()) {
        view->GetWidget()->setFocus(Qt::OtherFocusReason);
    }
    m_pMainWnd->DragAcceptFiles(true);
    return true;
}

// A new document is the built-in picture, unnamed. The framework's new document keeps the
// picture the document held (at start-up that is the built-in one, before the settings file's
// first paint); the command starts afresh instead, as a new document of any program does.
void CZorvikApp::OnFileNew() {
    CDocTemplate* docTemplate = GetDocTemplate();
    if (!docTemplate) {
        return;
    }
    auto* document = static_cast<CZorvikDoc*>(docTemplate->OpenDocumentFile(std::string()));
    if (!document) {
        return;
    }
    document->m_lsystem = CLSystem();
    if (CFrameWnd* frame = docTemplate->GetFrame(); frame && frame->GetActiveView()) {
        frame->GetActiveView()->RedrawWindow();
    }
}

void CZorvikApp::OnAbout() {
    CAboutDialog about;
    about.DoModal();
}
