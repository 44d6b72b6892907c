#pragma once

#include <vector>

#include "zorvik/app/ExampleLibrary.h"
#include "zorvik/framework/CFrameWnd.h"

// The main window: the toolbar with its mode group and the status bar around the view.
class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    // The submenu "Примеры" of the file menu, after "Открыть...": one entry per example,
    // commands from ID_EXAMPLE_FIRST on; greyed when there are none.
    void AddExamplesMenu(const std::vector<Example>& examples);

    CToolBar& GetToolBar() { return m_toolBar; }
    CStatusBar& GetStatusBar() { return m_statusBar; }

protected:
    CStatusBar m_statusBar;
    CToolBar m_toolBar;
};
