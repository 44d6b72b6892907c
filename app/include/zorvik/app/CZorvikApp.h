#pragma once

#include "zorvik/framework/CWinApp.h"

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
};
