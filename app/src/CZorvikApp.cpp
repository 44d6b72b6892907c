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

constexpr const char* kAllDocumentsFilter = "Все документы Zorvik (*.frc *.png *.lsys *.l)";
constexpr const char* kPictureImageFilter = "Изображения Zorvik (*.png)";
constexpr const char* kTextOpenFilter = "Тексты L-систем (*.lsys *.l)";
constexpr const char* kTextSaveFilter = "Тексты L-систем (*.lsys)";

// What a new text document starts from: one system, drawn at once, with its keys written out
// so that the user sees what can be changed.
constexpr const char* kNewTextDocument =
    "lsys 1\n"
    "# Новая L-система: правьте текст, рисунок следует за ним.\n"
    "name: Остров Коха\n"
    "axiom: F-F-F-F\n"
    "angle: 90\n"
    "depth: 3\n"
    "F -> F-F+F+FF-F-F+F\n";

const CommandEntry<CZorvikApp> kApplicationMessageMap[] = {
    {ID_APP_ABOUT, &CZorvikApp::OnAbout},
    {ID_FILE_NEW, &CZorvikApp::OnFileNew},
    {ID_FILE_NEW_TEXT, &CZorvikApp::OnFileNewText},
    {ID_FILE_OPEN, &CWinApp::OnFileOpen},
    {ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup},
    // The page setup sets paper and margins, which the printed picture is fitted into.
    {ID_FILE_PAGE_SETUP, &CWinApp::OnFilePrintSetup},
};

// The keys the menu texts promise (Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S, Ctrl+P), and F1 for
// help.
void BindKeys(CFrameWnd& frame) {
    frame.GetCommandAction(ID_FILE_NEW)->setShortcut(QKeySequence(QKeySequence::New));
    frame.GetCommandAction(ID_FILE_NEW_TEXT)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    frame.GetCommandAction(ID_FILE_OPEN)->setShortcut(QKeySequence(QKeySequence::Open));
    frame.GetCommandAction(ID_FILE_SAVE)->setShortcut(QKeySequence(QKeySequence::Save));
    frame.GetCommandAction(ID_FILE_SAVE_AS)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    frame.GetCommandAction(ID_FILE_PRINT)->setShortcut(QKeySequence(QKeySequence::Print));
    frame.GetCommandAction(ID_VIEW_FIT)->setShortcut(QKeySequence(Qt::Key_Home));
    frame.GetCommandAction(ID_VIEW_KEEP_FIT)->setCheckable(true);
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

// The documents of the command line after the first, which the window does not open: named,
// the first few of them, so that a long list does not fill the status bar.
std::string NotOpenedMessage(const std::vector<std::string>& names) {
    constexpr std::size_t kNamesShown = 3;
    if (names.size() == 1) {
        return "Открыт только первый документ; «" + names.front() + "» не открыт";
    }
    std::string text = "Открыт только первый документ; не открыты: ";
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
        text += (i == 0 ? "«" : ", «") + names[i] + "»";
    }
    if (names.size() > kNamesShown) {
        text += " и другие (всего " + std::to_string(names.size()) + ")";
    }
    return text;
}

}  // namespace

CZorvikApp::CZorvikApp() = default;

bool CZorvikApp::OnCmdMsg(UINT id, CmdAction action) {
    if (id >= ID_EXAMPLE_FIRST && id < ID_EXAMPLE_FIRST + m_examples.size()) {
        if (action == CmdAction::Execute) {
            OpenExample(id - ID_EXAMPLE_FIRST);
        }
        return true;
    }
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
    // The PNG files of the image export hold their picture and open as documents; a document
    // saved under a .png name is written as such a PNG.
    SetOpenAllFilesFilter(kAllDocumentsFilter);
    AddOpenFileFilter(kPictureImageFilter);
    AddOpenFileFilter(kTextOpenFilter);
    auto* docTemplate = new CSingleDocTemplate(IDR_MAINFRAME, &CreateObject<CZorvikDoc, CDocument>,
                                               &CreateObject<CMainFrame, CFrameWnd>,
                                               &CreateObject<CZorvikView, CView>);
    docTemplate->AddSaveFileFilter(kPictureImageFilter);
    docTemplate->AddSaveFileFilter(kTextSaveFilter);
    // The installed examples are never written: one opened (also from the command line or an
    // old recent-file entry) is unnamed, so Save asks where to keep it.
    docTemplate->SetReadOnlyFolder(
        ExamplesFolder(),
        "«%1» — установленный пример, он не изменяется. Сохраните документ в другую папку.");
    AddDocTemplate(docTemplate);
    EnableShellOpen();
    RegisterShellFileTypes(true);
    m_examples = FindExamples(ExamplesFolder());
    constexpr std::size_t kExampleCommands = ID_EXAMPLE_LAST - ID_EXAMPLE_FIRST + 1;
    if (m_examples.size() > kExampleCommands) {
        m_examples.resize(kExampleCommands);
    }
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    if (!ProcessShellCommand(commandLine)) {
        return false;
    }
    static_cast<CMainFrame*>(m_pMainWnd)->AddExamplesMenu(m_examples);
    BindKeys(*m_pMainWnd);
    // Where the window was left, as large as it was, the toolbar where it was docked.
    LoadWindowPlacement();
    // The text pane's place comes with the window's state, its showing with the document.
    if (auto* view = dynamic_cast<CZorvikView*>(m_pMainWnd->GetActiveView())) {
        view->UpdateTextPaneVisibility();
    }
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    // The picture takes the keys from the start: arrows, X and Z work without a click first.
    if (CView* view = m_pMainWnd->GetActiveView(); view && view->GetWidget()) {
        view->GetWidget()->setFocus(Qt::OtherFocusReason);
    }
    m_pMainWnd->DragAcceptFiles(true);
    if (!commandLine.m_notOpened.empty()) {
        m_pMainWnd->SetMessageText(NotOpenedMessage(commandLine.m_notOpened));
    }
    return true;
}

// A new document is the built-in picture, unnamed. The framework's new document keeps the
// picture the document held (at start-up that is the built-in one, before the settings file's
// first paint); the command starts afresh instead, as a new document of any program does.
void CZorvikApp::OnFileNew() {
    CZorvikDoc* document = OpenUnnamedDocument();
    if (!document) {
        return;
    }
    document->m_lsystem = CLSystem();
    document->DropText();
    ShowNewDocument();
}

void CZorvikApp::OnFileNewText() {
    CZorvikDoc* document = OpenUnnamedDocument();
    if (!document) {
        return;
    }
    std::string error;
    if (!document->StartTextDocument(kNewTextDocument, document->GetTitle(), error)) {
        AfxMessageBox(error);
        return;
    }
    ShowNewDocument();
}

CZorvikDoc* CZorvikApp::OpenUnnamedDocument() {
    CDocTemplate* docTemplate = GetDocTemplate();
    return docTemplate ? static_cast<CZorvikDoc*>(docTemplate->OpenDocumentFile(std::string()))
                       : nullptr;
}

void CZorvikApp::ShowNewDocument() {
    CDocTemplate* docTemplate = GetDocTemplate();
    CFrameWnd* frame = docTemplate ? docTemplate->GetFrame() : nullptr;
    if (auto* view = frame ? dynamic_cast<CZorvikView*>(frame->GetActiveView()) : nullptr) {
        view->ShowDocumentText();
        view->RedrawWindow();
    }
}

void CZorvikApp::OpenExample(std::size_t index) {
    CDocTemplate* docTemplate = GetDocTemplate();
    if (!docTemplate || index >= m_examples.size()) {
        return;
    }
    // The template opens a file of the examples' folder unnamed and off the recent files.
    if (!docTemplate->OpenDocumentFile(m_examples[index].path)) {
        return;
    }
    CFrameWnd* frame = docTemplate->GetFrame();
    if (!frame) {
        return;
    }
    frame->OnUpdateFrameTitle();
    // Fitted as it opens: the fit is part of the opened picture, not a change to undo. A text
    // document's systems without a view are fitted by their draws, and its text stays as the
    // example has it.
    if (auto* view = dynamic_cast<CZorvikView*>(frame->GetActiveView())) {
        if (!view->GetDocument()->IsTextDocument()) {
            view->FitFields();
        }
        view->RedrawWindow();
    }
}

void CZorvikApp::OnAbout() {
    CAboutDialog about;
    about.DoModal();
}
