#pragma once

#include <vector>

#include "zorvik/app/ExampleLibrary.h"
#include "zorvik/framework/CWinApp.h"

class CZorvikDoc;

// The application: registers the document template, reads the command line and shows the
// main window.
class CZorvikApp : public CWinApp {
public:
    CZorvikApp();

    bool InitInstance() override;
    bool OnCmdMsg(UINT id, CmdAction action) override;

    void OnAbout();
    // "Новый документ": the built-in picture in an unnamed document.
    void OnFileNew();
    // A new, unnamed text document holding a small system to start from.
    void OnFileNewText();
    // One of "Примеры": the example's picture fitted to the window, in a document without a
    // file name (Save asks for one, so the installed example stays as it is), titled by it.
    void OpenExample(std::size_t index);

private:
    // The template's document made new and unnamed (the picture it held stays until the
    // caller replaces it); null without a template or when none was made.
    CZorvikDoc* OpenUnnamedDocument();
    // The window's view shows the new document: its text pane and its picture drawn again.
    void ShowNewDocument();

    std::vector<Example> m_examples;
};
