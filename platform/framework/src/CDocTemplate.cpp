#include "zorvik/framework/CDocTemplate.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>

#include "zorvik/core/CDocument.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/framework/CView.h"
#include "zorvik/framework/CWinApp.h"
#include "zorvik/framework/Resources.h"

namespace {

constexpr UINT kFileSave = 57603;    // ID_FILE_SAVE
constexpr UINT kFileSaveAs = 57604;  // ID_FILE_SAVE_AS

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QWidget* MainWidget() {
    CFrameWnd* frame = AfxGetMainWnd();
    return frame ? frame->GetWidget() : nullptr;
}

std::string AbsolutePath(const std::string& path) {
    return QFileInfo(Text(path)).absoluteFilePath().toStdString();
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
    m_frame->SetDocTemplate(this);
    CCreateContext context;
    context.m_pNewViewClass = m_newView;
    context.m_pCurrentDoc = m_document.get();
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) {
        app->m_pMainWnd = m_frame.get();
    }
    if (!m_frame->LoadFrame(m_resourceId, &context)) {
        if (AfxGetApp() && AfxGetApp()->m_pMainWnd == m_frame.get()) {
            AfxGetApp()->m_pMainWnd = nullptr;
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
        if (!m_document->OnOpenDocument(path, error)) {
            AfxMessageBox(error);
            if (created) {
                // The first document could not be made: the program has no document to show.
                m_document->OnNewDocument();
            }
            return nullptr;
        }
        m_document->SetPathName(AbsolutePath(path));
        if (AfxGetApp()) {
            AfxGetApp()->AddToRecentFileList(m_document->GetPathName());
        }
    }
    m_frame->OnUpdateFrameTitle();
    if (CView* view = m_frame->GetActiveView()) {
        view->OnInitialUpdate();
    }
    return m_document.get();
}

bool CDocTemplate::OnDocumentCmdMsg(UINT id, CmdAction action) {
    if ((id != kFileSave && id != kFileSaveAs) || !m_document) {
        return false;
    }
    if (action == CmdAction::Execute) {
        DoSave(id == kFileSaveAs);
    }
    return true;
}

bool CDocTemplate::DoFileSave() {
    return DoSave(false);
}

bool CDocTemplate::DoFileSaveAs() {
    return DoSave(true);
}

// Save asks for a name only for an unnamed document; Save As always does, offering the
// document's own file (or its title) to start from.
bool CDocTemplate::DoSave(bool askForName) {
    std::string path = m_document->GetPathName();
    if (askForName || path.empty()) {
        path = path.empty() ? m_document->GetTitle() : path;
        if (!AfxPromptFileName(path, false, GetDocString(3), GetDocString(4))) {
            return false;
        }
    }
    std::string error;
    if (!m_document->OnSaveDocument(path, error)) {
        AfxMessageBox(error);
        return false;
    }
    m_document->SetPathName(AbsolutePath(path));
    if (AfxGetApp()) {
        AfxGetApp()->AddToRecentFileList(m_document->GetPathName());
    }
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
    QMessageBox box(QMessageBox::Question,
                    Text(AfxGetApp() ? AfxGetApp()->GetAppName() : std::string()),
                    QStringLiteral("Сохранить изменения?"),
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
    QFileDialog dialog(MainWidget());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(Text(filter));
    dialog.setDefaultSuffix(
        Text(extension.empty() || extension[0] != '.' ? extension : extension.substr(1)));
    if (!open && !path.empty()) {
        dialog.selectFile(Text(path));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

void AfxMessageBox(const std::string& text) {
    const std::string caption = AfxGetApp() ? AfxGetApp()->GetAppName() : std::string();
    QMessageBox::warning(MainWidget(), Text(caption), Text(text));
}
