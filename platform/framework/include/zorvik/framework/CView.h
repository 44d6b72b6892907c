#pragma once

#include <QCursor>
#include <memory>

#include "zorvik/core/Geometry.h"
#include "zorvik/framework/CCmdTarget.h"
#include "zorvik/framework/CPrintInfo.h"
#include "zorvik/framework/CViewEvents.h"

class CDC;
class CDocument;
class CFrameWnd;
class QPrinter;
class QWidget;
class CViewWidget;

// The framework's view: a child window of the frame that paints through OnDraw, prints through
// OnPrint, and passes keys (as virtual-key codes) and the left mouse button to its handlers.
class CView : public CCmdTarget {
public:
    CView();
    ~CView() override;

    // Makes the window as a child of parent. Called by the frame.
    void Create(QWidget* parent, CFrameWnd* frame);

    virtual void OnDraw(CDC* pDC) = 0;
    // Called after a document was made or opened: repaints the whole view.
    virtual void OnInitialUpdate();
    // Called after the document was saved to its file: the state on screen is the saved one.
    virtual void OnDocumentSaved() {}

    // The print job: OnPreparePrinting (which calls DoPreparePrinting), OnBeginPrinting,
    // OnPrint for the one page, OnEndPrinting.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Shows the print dialog unless the job is direct or a preview, and makes the printer
    // ready. False cancels the job.
    bool DoPreparePrinting(CPrintInfo* pInfo);

    // The framework's print commands: with the dialog, without it, and the preview of one page.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();

    // Window messages, already translated: nChar is a virtual-key code (KeyCodes.h), points
    // are client-area pixels.
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    // The wheel turned by zDelta (WHEEL_DELTA a notch, positive away from the user) with the
    // pointer at point (client-area pixels). True when the view took it.
    virtual bool OnMouseWheel(UINT nFlags, short zDelta, CPoint point);
    // The client area got a new size, in pixels.
    virtual void OnSize(UINT nType, int cx, int cy);
    // Passes the current message on to the default handling, which does nothing more here.
    void Default() {}

    void GetClientRect(CRect* rect) const;
    // With RDW_INVALIDATE and RDW_UPDATENOW the whole view is painted again before the call
    // returns; with RDW_INVALIDATE alone the paint comes later.
    bool RedrawWindow(UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The cursor shown whenever the pointer is over the view (the window class's cursor).
    void SetClassCursor(const QCursor& cursor);
    // Bits per pixel of the screen the view is on.
    int GetScreenBitsPerPixel() const;

    // Whether Ctrl was held at the key or wheel message being handled.
    bool IsControlDown() const { return m_controlDown; }

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const { return m_frame; }
    QWidget* GetWidget() const;
    // The view's signals: every paint, every repaint asked for.
    CViewEvents& Events() const { return *m_events; }

    CDocument* m_pDocument = nullptr;

private:
    friend class CViewWidget;
    void Paint();
    void PrintPage(QPrinter& printer, CPrintInfo& info);
    void RunPrintJob(CPrintInfo& info);

    CViewWidget* m_widget = nullptr;
    CFrameWnd* m_frame = nullptr;
    std::unique_ptr<CViewEvents> m_events;
    bool m_painted = false;      // set by each paint, for RedrawWindow to see that it painted
    bool m_controlDown = false;  // Ctrl held at the message being handled
};

// One notch of the mouse wheel in OnMouseWheel's zDelta.
inline constexpr short WHEEL_DELTA = 120;
