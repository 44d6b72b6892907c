#pragma once

#include <memory>
#include <string>

#include "zorvik/framework/CCmdTarget.h"

class CDocument;
class CFrameWnd;
class CView;

template <class Object, class Base>
std::unique_ptr<Base> CreateObject() {
    return std::make_unique<Object>();
}

// The one document template of a single-document program: it makes the document, the frame
// and the view once and reuses them for every document created or opened. It also carries the
// document's window-side commands (save) and the file dialogs and messages around them.
class CDocTemplate {
public:
    using DocumentFactory = std::unique_ptr<CDocument> (*)();
    using FrameFactory = std::unique_ptr<CFrameWnd> (*)();
    using ViewFactory = std::unique_ptr<CView> (*)();

    CDocTemplate(UINT resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // An empty path makes a new document. Null when the file cannot be read (after the
    // message) or the frame cannot be made.
    CDocument* OpenDocumentFile(const std::string& path);
    // The document's commands (save); the second routing step after the view.
    bool OnDocumentCmdMsg(UINT id, CmdAction action);
    // Asks to save a modified document; false when the user cancels.
    bool SaveModified();
    bool DoFileSave();
    // Asks for a file name whatever the document's own, then saves there; the document takes
    // the new name. False when cancelled or when the file could not be written.
    bool DoFileSaveAs();

    UINT GetResourceId() const { return m_resourceId; }
    CDocument* GetDocument() const { return m_document.get(); }
    CFrameWnd* GetFrame() const { return m_frame.get(); }
    // Field of the document string: 0 window title, 3 filter, 4 extension.
    std::string GetDocString(int field) const;

private:
    bool CreateFrame();
    bool DoSave(bool askForName);

    UINT m_resourceId;
    DocumentFactory m_newDocument;
    FrameFactory m_newFrame;
    ViewFactory m_newView;
    std::unique_ptr<CDocument> m_document;
    std::unique_ptr<CFrameWnd> m_frame;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
};

// The file dialog of the document commands: the template's filter, "Zorvi Files (*.frc)".
// False when the user cancels.
bool AfxPromptFileName(std::string& path, bool open, const std::string& filter,
                       const std::string& extension);
// The framework's message box with the application's name as its caption.
void AfxMessageBox(const std::string& text);
