#include "zorvik/framework/CDocTemplate.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <new>

#include "FileDialogSetup.h"
#include "zorvik/core/CDocument.h"
#include "zorvik/core/Messages.h"
#include "zorvik/framework/CAppContext.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/framework/CView.h"
#include "zorvik/framework/Resources.h"
#include "zorvik/framework/StandardIds.h"

namespace {

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QWidget* MainWidget() {
    return CAppContext::Current() ? CAppContext::Current()->GetMainWidget() : nullptr;
}

std::string AppName() {
    return CAppContext::Current() ? CAppContext::Current()->GetAppName() : std::string();
}

void AddToRecentFiles(const std::string& path) {
    if (CAppContext::Current()) {
        CAppContext::Current()->AddToRecentFileList(path);
    }
}

std::string AbsolutePath(const std::string& path) {
    return QFileInfo(Text(path)).absoluteFilePath().toStdString();
}

// The path with every link and "." or ".." resolved, also for a file that does not exist yet
// (its folder resolved); empty when not even the folder exists.
QString ResolvedPath(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) {
        return info.canonicalFilePath();
    }
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(info.fileName());
}

}  // namespace

CDocTemplate::CDocTemplate(UINT resourceId, DocumentFactory document, FrameFactory frame,
                           ViewFactory view)
    : m_resourceId(resourceId), m_newDocument(document), m_newFrame(frame), m_newView(view) {}

// The frame (with the view) goes before the document it shows.
CDocTemplate::~CDocTemplate() {
    m_frame.reset();
    m_document.reset();
}

std::string CDocTemplate::GetDocString(int field) const {
    return AfxDocStringField(m_resourceId, field);
}

bool CDocTemplate::CreateFrame() {
    m_document = m_newDocument();
    m_frame = m_newFrame();
    if (!m_document || !m_frame) {
        return false;
    }
    m_frame->SetDocumentHost(this);
    CCreateContext context;
    context.m_pNewViewClass = m_newView;
    context.m_pCurrentDoc = m_document.get();
    CAppContext* app = CAppContext::Current();
    if (app && !app->GetMainWnd()) {
        app->SetMainWnd(m_frame.get());
    }
    if (!m_frame->LoadFrame(m_resourceId, &context)) {
        if (app && app->GetMainWnd() == m_frame.get()) {
            app->SetMainWnd(nullptr);
        }
        m_frame.reset();
        m_document.reset();
        return false;
    }
    m_frame->UpdateCommandUI();
    return true;
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& path) {
    bool created = false;
    if (!m_frame) {
        if (!CreateFrame()) {
            return nullptr;
        }
        created = true;
    } else if (!SaveModified()) {
        return nullptr;
    }
    if (path.empty()) {
        if (!m_document->OnNewDocument()) {
            return nullptr;
        }
    } else {
        std::string error;
        bool opened = false;
        try {
            opened = m_document->OnOpenDocument(path, error);
        } catch (const std::bad_alloc&) {
            // A document reads into its own objects first (CZorvikDoc reports this itself):
            // the last resort, so that the program does not abort.
            error = zorvik::LocalizedMessage("not enough memory to read '%1'", {path});
        }
        if (!opened) {
            AfxMessageBox(error);
            if (created) {
                // The first document could not be made: the program has no document to show.
                m_document->OnNewDocument();
            }
            return nullptr;
        }
        m_document->SetPathName(AbsolutePath(path));
        if (IsInReadOnlyFolder(path)) {
            // Titled by its file, but unnamed: Save asks where to keep it.
            const std::string title = m_document->GetTitle();
            m_document->SetPathName(std::string());
            m_document->SetTitle(title);
        } else {
            AddToRecentFiles(m_document->GetPathName());
        }
    }
    m_frame->OnUpdateFrameTitle();
    if (CView* view = m_frame->GetActiveView()) {
        view->OnInitialUpdate();
    }
    return m_document.get();
}

bool CDocTemplate::OnDocumentCmdMsg(UINT id, CmdAction action) {
    if ((id != ID_FILE_SAVE && id != ID_FILE_SAVE_AS) || !m_document) {
        return false;
    }
    if (action == CmdAction::Execute) {
        DoSave(id == ID_FILE_SAVE_AS);
    }
    return true;
}

bool CDocTemplate::DoFileSave() {
    return DoSave(false);
}

bool CDocTemplate::DoFileSaveAs() {
    return DoSave(true);
}

bool CDocTemplate::IsInReadOnlyFolder(const std::string& path) const {
    if (m_readOnlyFolder.empty()) {
        return false;
    }
    const QString folder = QFileInfo(Text(m_readOnlyFolder)).canonicalFilePath();
    const QString resolved = ResolvedPath(Text(path));
    return !folder.isEmpty() && !resolved.isEmpty() &&
           resolved.startsWith(folder + QLatin1Char('/'));
}

// Save asks for a name only for an unnamed document or one that does not save in place (read
// from an image); Save As always does, offering the document's proposal to start from. The
// document decides by the name what it writes; the read-only folder takes no file.
bool CDocTemplate::DoSave(bool askForName) {
    std::string path = m_document->GetPathName();
    if (askForName || path.empty() || !m_document->SavesInPlace()) {
        path = m_document->ProposedSaveName();
        std::string filters = GetDocString(3);
        for (const std::string& filter : m_saveFilters) {
            filters += ";;" + filter;
        }
        if (!AfxPromptFileName(path, false, filters, GetDocString(4))) {
            return false;
        }
    }
    if (IsInReadOnlyFolder(path)) {
        std::string refusal = m_readOnlyRefusal;
        if (const std::size_t at = refusal.find("%1"); at != std::string::npos) {
            refusal.replace(at, 2, path);
        }
        AfxMessageBox(refusal);
        return false;
    }
    std::string error;
    if (!m_document->OnSaveDocument(path, error)) {
        // No reason: the user cancelled the drawing of the image, there is nothing to report.
        if (!error.empty()) {
            AfxMessageBox(error);
        }
        return false;
    }
    m_document->SetPathName(AbsolutePath(path));
    AddToRecentFiles(m_document->GetPathName());
    if (CView* view = m_frame->GetActiveView()) {
        view->OnDocumentSaved();
    }
    m_frame->OnUpdateFrameTitle();
    return true;
}

// Save, Discard or Cancel. Save asks for a name when the document has none, and a save that
// fails or whose name is not given cancels the action that asked, so nothing is lost.
bool CDocTemplate::SaveModified() {
    if (!m_document || !m_document->IsModified()) {
        return true;
    }
    QMessageBox box(QMessageBox::Question, Text(AppName()), QStringLiteral("Сохранить изменения?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, MainWidget());
    box.setObjectName(QStringLiteral("saveChanges"));
    box.setInformativeText(Text(m_document->GetTitle()));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    if (answer == QMessageBox::Discard) {
        return true;
    }
    return answer == QMessageBox::Save && DoFileSave();
}

bool AfxPromptFileName(std::string& path, bool open, const std::string& filter,
                       const std::string& extension) {
    FileDialogSetup setup;
    setup.open = open;
    // Several filters come separated by ";;" (or by line ends), as Qt's setNameFilter takes them.
    const QString filters = Text(filter);
    setup.nameFilters = filters.split(
        filters.contains(QStringLiteral(";;")) ? QStringLiteral(";;") : QStringLiteral("\n"),
        Qt::SkipEmptyParts);
    setup.defaultSuffix =
        Text(extension.empty() || extension[0] != '.' ? extension : extension.substr(1));
    if (!open) {
        setup.initialFile = Text(path);
    }
    const std::optional<std::string> chosen = RunFileDialog(setup, MainWidget());
    if (!chosen) {
        return false;
    }
    path = *chosen;
    return true;
}

void AfxMessageBox(const std::string& text) {
    const std::string caption = AppName();
    QMessageBox::warning(MainWidget(), Text(caption), Text(text));
}
