#pragma once

#include <string>
#include <vector>

#include "zorvik/framework/CCmdTarget.h"

class CDocument;
class CFrameWnd;
class QPrinter;
class QWidget;

// What the frame, the view, the document template and the dialogs ask of the running
// application. They reach it through this interface, which lies below them, instead of through
// CWinApp, which owns them all: so the framework's classes depend on each other one way only
// (view, frame, template, application from the bottom up).
class CAppContext {
public:
    // The application's name, the caption of its message boxes.
    virtual const std::string& GetAppName() const = 0;
    // The printer that printing and the page setup share.
    virtual QPrinter* GetPrinter() = 0;
    // The application's own handlers, the last stop of a command's route.
    virtual bool OnCmdMsg(UINT id, CmdAction action) = 0;
    virtual CDocument* OpenDocumentFile(const std::string& path) = 0;
    virtual void AddToRecentFileList(const std::string& path) = 0;
    // The recent-file list, newest first, and how many entries it keeps.
    virtual const std::vector<std::string>& GetRecentFiles() const = 0;
    virtual int GetMaxRecentFiles() const = 0;
    // The main window, which the first frame made becomes; null before there is one.
    virtual CFrameWnd* GetMainWnd() const = 0;
    virtual void SetMainWnd(CFrameWnd* frame) = 0;
    // The main window's widget, the owner of dialogs and message boxes; null without one.
    virtual QWidget* GetMainWidget() const = 0;
    // Keeps the main window's size, place and bars in the per-user settings, for the next
    // start; the frame calls it as the window closes.
    virtual void SaveWindowPlacement() const = 0;

    // The running application, null before it is made and after it ends.
    static CAppContext* Current();

protected:
    CAppContext();
    ~CAppContext();
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;
};
