#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zorvik/framework/CCmdTarget.h"
#include "zorvik/framework/CDocumentHost.h"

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
class CDocTemplate : public CDocumentHost {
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
    bool OnDocumentCmdMsg(UINT id, CmdAction action) override;
    // Asks to save a modified document; false when the user cancels.
    bool SaveModified() override;
    bool DoFileSave();
    // Asks for a file name whatever the document's own, then saves there; the document takes
    // the new name. False when cancelled or when the file could not be written.
    bool DoFileSaveAs();

    CDocument* GetDocument() const override { return m_document.get(); }
    CFrameWnd* GetFrame() const { return m_frame.get(); }
    // Field of the document string: 0 window title, 3 filter, 4 extension.
    std::string GetDocString(int field) const override;
    // One more filter of the save dialog after the document string's ("Images (*.png)"); the
    // document decides by the name's extension what a save writes.
    void AddSaveFileFilter(const std::string& filter) { m_saveFilters.push_back(filter); }
    // A folder of installed files (the examples) that are read, never written: a document
    // opened from it is unnamed and stays off the recent files, and a save into it is refused
    // with the message refusal ("%1" stands for the file).
    void SetReadOnlyFolder(const std::string& folder, const std::string& refusal) {
        m_readOnlyFolder = folder;
        m_readOnlyRefusal = refusal;
    }
    bool IsInReadOnlyFolder(const std::string& path) const;

private:
    bool CreateFrame();
    bool DoSave(bool askForName);

    UINT m_resourceId;
    DocumentFactory m_newDocument;
    FrameFactory m_newFrame;
    ViewFactory m_newView;
    std::unique_ptr<CDocument> m_document;
    std::unique_ptr<CFrameWnd> m_frame;
    std::vector<std::string> m_saveFilters;
    std::string m_readOnlyFolder;  // empty: none
    std::string m_readOnlyRefusal;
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
