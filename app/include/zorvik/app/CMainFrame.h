#pragma once

#include "zorvik/framework/CFrameWnd.h"

// The main window: the toolbar with its mode group and the status bar around the view.
class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    CToolBar& GetToolBar() { return m_toolBar; }
    CStatusBar& GetStatusBar() { return m_statusBar; }

protected:
    CStatusBar m_statusBar;
    CToolBar m_toolBar;
};
