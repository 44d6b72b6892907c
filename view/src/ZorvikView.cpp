#include <QProcess>
#include <QStringList>

#include "zorvik/app/resource.h"
#include "zorvik/device/CDC.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/SettingsFile.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PrintMapping.h"

namespace {

// The view's message map, in its order; the key and mouse messages come to the view's
// widget and reach OnKeyDown and the mouse handlers there. A command's handler is one line here.
const CommandEntry<CZorvikView> kViewMessageMap[] = {
    {ID_EXPORT_BMP, &CZorvikView::OnExportBmp},
    {ID_MOVE_DOWN, &CZorvikView::OnMoveDown},
    {ID_MOVE_LEFT, &CZorvikView::OnMoveLeft},
    {ID_CREATE_LSYSTEM, &CZorvikView::OnCreateLSystem},
    {ID_MODE_MOVE, &CZorvikView::OnModeMove},
    {ID_MODE_ZOOM_OUT, &CZorvikView::OnModeZoomOut},
    {ID_MODE_ZOOM_IN, &CZorvikView::OnModeZoomIn},
    {ID_MODE_OFF, &CZorvikView::OnModeOff},
    {ID_DEPTH_DOWN, &CZorvikView::OnDepthDown},
    {ID_DEPTH_UP, &CZorvikView::OnDepthUp},
    {ID_MOVE_RIGHT, &CZorvikView::OnMoveRight},
    {ID_ROTATE_LEFT, &CZorvikView::OnRotateLeft},
    {ID_ROTATE_RIGHT, &CZorvikView::OnRotateRight},
    {ID_ZOOM_OUT, &CZorvikView::OnZoomOut},
    {ID_ZOOM_IN, &CZorvikView::OnZoomIn},
    {ID_MOVE_UP, &CZorvikView::OnMoveUp},
    {ID_PROPERTIES, &CZorvikView::OnProperties},
    {ID_HELP_FINDER, &CZorvikView::OnShowHelp},
    {ID_HELP, &CZorvikView::OnShowHelp},
    {ID_FILE_PRINT, &CView::OnFilePrint},
    {ID_FILE_PRINT_DIRECT, &CView::OnFilePrintDirect},
    {ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview},
};

}  // namespace

CZorvikView::CZorvikView() = default;
CZorvikView::~CZorvikView() = default;

CZorvikDoc* CZorvikView::GetDocument() const {
    return static_cast<CZorvikDoc*>(m_pDocument);
}

bool CZorvikView::OnCmdMsg(UINT id, CmdAction action) {
    return DispatchCommand<CZorvikView>(*this, kViewMessageMap, id, action) ||
           CView::OnCmdMsg(id, action);
}

void CZorvikView::RepaintNow() {
    RedrawWindow(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CZorvikView::OnDraw(CDC* pDC) {
    if (m_settingsLoaded == 0) {
        LoadSettings();
        m_settingsLoaded = 1;
    }
    CZorvikDoc* document = GetDocument();
    if (!document || !pDC) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    MapPictureToArea(*pDC, document->m_lsystem.m_scale, client.Width(), client.Height());
    document->m_lsystem.Draw(*pDC);
}

bool CZorvikView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CZorvikView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// The page gets the picture's square fitted into its printable area, centred: a square sized
// by the window and the device's pixels per inch from the area's top-left corner could be
// larger than the paper and leave it. Only a device that cannot tell its area falls back to
// that square. The settings file is never applied here.
void CZorvikView::OnPrint(CDC* pDC, CPrintInfo*) {
    CZorvikDoc* document = GetDocument();
    if (!document || !pDC) {
        return;
    }
    if (!MapPictureToPrintableArea(*pDC, document->m_lsystem.m_scale)) {
        CRect client;
        GetClientRect(&client);
        MapPictureToPrinterPage(*pDC, document->m_lsystem.m_scale, client.Width(), client.Height());
    }
    document->m_lsystem.Draw(*pDC);
}

void CZorvikView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CZorvikView::LoadSettings() {
    SettingsReadResult result = ReadSettingsFile(kSettingsFileName);
    if (!result.ok) {
        if (CFrameWnd* frame = GetParentFrame()) {
            frame->SetMessageText(result.error);
        }
        return;
    }
    m_moveStep = result.values.moveStep;
    m_rotateStep = result.values.rotateStep;
    m_zoomStep = result.values.zoomStep;
    if (CZorvikDoc* document = GetDocument()) {
        ApplySettingsToPicture(result.values, document->m_lsystem);
    }
}

bool CZorvikView::SaveSettings(const SettingsValues& values, std::string& error) const {
    return WriteSettingsFile(kSettingsFileName, values, error);
}

// The desktop's viewer for the help file in the working directory, started on its own; the
// program neither waits for it nor reports a failure.
void CZorvikView::OnShowHelp() {
    QProcess::startDetached(QStringLiteral("xdg-open"), {QStringLiteral("ZORVIK.hlp")});
}
