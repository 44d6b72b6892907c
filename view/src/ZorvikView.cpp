#include <QStringList>
#include <QWidget>
#include <algorithm>

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/SettingsFile.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/framework/CHelpWindow.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CDrawJob.h"
#include "zorvik/view/CHistory.h"
#include "zorvik/view/CTextReadJob.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/JobProgress.h"
#include "zorvik/view/PictureCost.h"
#include "zorvik/view/PrintMapping.h"

namespace {

// The view's message map, in its order; the key and mouse messages come to the view's
// widget and reach OnKeyDown and the mouse handlers there. A command's handler is one line here.
const CommandEntry<CZorvikView> kViewMessageMap[] = {
    {ID_EXPORT_BMP, &CZorvikView::OnExportBmp},
    {ID_EXPORT_IMAGE, &CZorvikView::OnExportImage},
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
    {ID_VIEW_FIT, &CZorvikView::OnFitToWindow},
    {ID_VIEW_KEEP_FIT, &CZorvikView::OnKeepFitToWindow},
    {ID_EDIT_UNDO, &CZorvikView::OnEditUndo},
    {ID_EDIT_REDO, &CZorvikView::OnEditRedo},
    {ID_HELP_FINDER, &CZorvikView::OnShowHelp},
    {ID_HELP, &CZorvikView::OnShowHelp},
    {ID_FILE_PRINT, &CView::OnFilePrint},
    {ID_FILE_PRINT_DIRECT, &CView::OnFilePrintDirect},
    {ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview},
    {ID_NEW_SEED, &CZorvikView::OnNewSeed},
    {ID_VIEW_TEXT_PANE, &CZorvikView::OnViewTextPane},
};

}  // namespace

CZorvikView::CZorvikView() {
    m_screenDraw.connect(&m_screenDraw, &CScreenDraw::drawStarted, &m_screenDraw, [this] {
        m_drawStopped = false;
        m_drawTooLarge = false;
        ShowDrawState();
    });
    m_screenDraw.connect(&m_screenDraw, &CScreenDraw::progressChanged, &m_screenDraw,
                         [this] { ShowDrawState(); });
    m_screenDraw.connect(&m_screenDraw, &CScreenDraw::drawFinished, &m_screenDraw,
                         [this] { ShowDrawState(); });
    m_screenDraw.connect(&m_screenDraw, &CScreenDraw::drawStopped, &m_screenDraw, [this] {
        m_drawStopped = true;
        ShowDrawState();
    });
    m_screenDraw.connect(&m_screenDraw, &CScreenDraw::drawTooLarge, &m_screenDraw, [this] {
        m_drawTooLarge = true;
        ShowDrawState();
    });
    // A draw that finished after its paint had stopped waiting: the window shows it now.
    m_screenDraw.connect(&m_screenDraw, &CScreenDraw::pictureChanged, &m_screenDraw,
                         [this] { RedrawWindow(RDW_INVALIDATE); });
    // A draw that runs long shows what it has drawn so far.
    m_screenDraw.connect(&m_screenDraw, &CScreenDraw::drawnSoFarChanged, &m_screenDraw,
                         [this] { RedrawWindow(RDW_INVALIDATE); });
    // The document keeps the tables the screen's draws of its picture share.
    m_screenDraw.SetCacheHome(
        [this] {
            CZorvikDoc* document = GetDocument();
            return document ? document->TakeDrawCache() : nullptr;
        },
        [this](std::shared_ptr<DrawCache> cache) {
            if (CZorvikDoc* document = GetDocument()) {
                document->KeepDrawCache(std::move(cache));
            }
        });
    CreateHistory();
    m_textReads = std::make_unique<CTextReadJob>(
        [this](zorvik::document::TypedTextDocument::TextReading&& reading) {
            return ApplyTextReading(std::move(reading));
        });
}
// The history's signals reach the frame, which may be going already: they are cut first.
CZorvikView::~CZorvikView() {
    m_undoStack->disconnect();
    m_textReads.reset();  // its worker ends before the view's members go
    if (m_textPane) {
        m_textPane->disconnect();
    }
    if (CZorvikDoc* document = GetDocument()) {
        document->SetImageWriter({});
    }
}

CZorvikDoc* CZorvikView::GetDocument() const {
    return static_cast<CZorvikDoc*>(m_pDocument);
}

bool CZorvikView::OnCmdMsg(UINT id, CmdAction action) {
    // Undo and redo are offered only when there is a step to take.
    if (action == CmdAction::Query && (id == ID_EDIT_UNDO || id == ID_EDIT_REDO)) {
        return id == ID_EDIT_UNDO ? m_undoStack->canUndo() : m_undoStack->canRedo();
    }
    if (action == CmdAction::Query && id == ID_NEW_SEED) {
        return CanTakeNewSeed();
    }
    if (action == CmdAction::Query && id == ID_VIEW_TEXT_PANE) {
        return GetDocument() && GetDocument()->IsTextDocument();
    }
    // The ten-field editor and the Properties sheet's picture are the .frc record's; a text
    // document is edited in its pane.
    if ((id == ID_CREATE_LSYSTEM || id == ID_PROPERTIES) && GetDocument() &&
        GetDocument()->IsTextDocument()) {
        return false;
    }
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
    if (m_screenDraw.Request(TakeSnapshot(DrawSnapshot::Ground::Plain))) {
        m_screenDraw.WaitBriefly(kSynchronousWaitMs);
    }
    ShowDrawState();
    // The picture goes onto the window's own raster device, pixel for pixel; a window that has
    // grown since shows white where the picture does not reach yet.
    auto* target = dynamic_cast<CRasterTarget*>(pDC->GetTarget());
    const CRasterBitmap* picture = m_screenDraw.Picture();
    if (!target || !picture) {
        return;
    }
    CRasterBitmap& window = target->Bitmap();
    window.TakeColours(*picture);
    const int width = std::min(window.Width(), picture->Width());
    const int height = std::min(window.Height(), picture->Height());
    for (int y = 0; y < height; ++y) {
        std::copy_n(picture->Row(y), width, window.Row(y));
    }
}

zorvik::engine::PictureChoice CZorvikView::DocumentPicture(bool& fitted) const {
    fitted = false;
    const CZorvikDoc* document = GetDocument();
    if (!document) {
        return {};
    }
    const zorvik::engine::SystemDefinition* system = document->ChosenSystem();
    if (!system) {
        // A picture document; a text document without a system has no picture.
        return {document->IsTextDocument()
                    ? nullptr
                    : zorvik::engine::FrcPicture(document->m_lsystem.Fields()),
                std::nullopt, nullptr};
    }
    // The record's fields hold a system of the `frc` dialect while it is shown: the picture is
    // made of them, which the commands change, rather than of the text, which follows them.
    if (system->dialect == zorvik::engine::Dialect::Frc) {
        return {zorvik::engine::FrcPicture(document->m_lsystem.Fields()), std::nullopt, nullptr};
    }
    // Shown fitted, the picture has no view of its own: each draw fits it to the window.
    fitted = m_keepFitted || !system->view;
    return zorvik::engine::ChoosePicture(*system, m_compiled, fitted ? std::nullopt : system->view,
                                         m_pictureCache);
}

CZorvikView::Shown CZorvikView::ShownPicture() const {
    Shown shown;
    shown.picture = DocumentPicture(shown.fitted).picture;
    if (!shown.picture || !shown.fitted) {
        return shown;
    }
    // Where the last draw placed it, when that draw was of this picture.
    const DrawReport* report = m_screenDraw.ShownReportOf(*shown.picture);
    if (report && report->placed) {
        shown.picture = report->placed;
    } else {
        shown.unplaced = true;
    }
    return shown;
}

DrawSnapshot CZorvikView::TakeSnapshot(DrawSnapshot::Ground ground) const {
    DrawSnapshot snapshot;
    // A system that does not compile shows nothing (the pane names its fault).
    const zorvik::engine::PictureChoice choice = DocumentPicture(snapshot.fitted);
    snapshot.picture = choice.error ? nullptr : choice.picture;
    CRect client;
    GetClientRect(&client);
    snapshot.width = client.Width();
    snapshot.height = client.Height();
    snapshot.bitsPerPixel = GetScreenBitsPerPixel();
    snapshot.logPixels = GetWidget() ? GetWidget()->logicalDpiX() : 96;
    snapshot.ground = ground;
    return snapshot;
}

void CZorvikView::ShowDrawState() {
    CFrameWnd* frame = GetParentFrame();
    const CZorvikDoc* document = GetDocument();
    if (!frame || !document) {
        return;
    }
    std::string text = DescribeDrawCost();
    ShowTextFault();
    if (m_screenDraw.IsDrawing()) {
        text += " — Рисую... " + std::to_string(m_screenDraw.Percent()) + " %";
    } else if (m_drawStopped) {
        text += " — Рисование остановлено";
    } else if (m_drawTooLarge) {
        text += " — Рисование остановлено: не укладывается в " +
                std::to_string(kDrawMemoryBound >> 20) + " МБ";
    }
    frame->SetStateText(text);
}

bool CZorvikView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CZorvikView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// The page gets the picture's square fitted into its printable area, centred: a square sized
// by the window and the device's pixels per inch from the area's top-left corner could be
// larger than the paper and leave it. Only a device that cannot tell its area falls back to
// that square. The settings file is never applied here. The draw runs as a job on the page's
// device while the GUI thread waits under the progress dialog, which touches no painter
// meanwhile. A cancelled print is aborted; a cancelled preview page keeps what was drawn and
// says so.
void CZorvikView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    CZorvikDoc* document = GetDocument();
    if (!document || !pDC) {
        return;
    }
    const bool preview = pInfo && pInfo->m_bPreview;
    const QString label =
        preview ? QStringLiteral("Предварительный просмотр...") : QStringLiteral("Печать...");
    const Shown shown = ShownPicture();
    if (!shown.picture) {
        return;  // a text system that does not compile has nothing to print
    }
    CRect area;
    const bool hasArea =
        pDC->GetTarget() && pDC->GetTarget()->GetDeviceBounds(area) && !area.IsEmpty();
    // Only a device that cannot tell its area falls back to the record's square sized by the
    // window; a picture of another grammar has nothing to print there.
    const std::optional<PictureFields> record = shown.picture->RecordFields();
    if (!hasArea && !record) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    const zorvik::engine::PictureArea page{area.Width(), area.Height()};
    const std::shared_ptr<const zorvik::engine::Picture> picture =
        shown.fitted ? shown.picture
                     : shown.picture->OnPage({client.Width(), client.Height()}, page);
    // The job has returned before RunJobWithProgress does: the references stay valid.
    CDrawJob job(
        [&](DrawContext& context) {
            if (hasArea) {
                return DrawPicture(picture, shown.fitted, *pDC, page, context, nullptr,
                                   CPoint{area.left, area.top});
            }
            MapPictureToPrinterPage(*pDC, record->m_scale, client.Width(), client.Height());
            return picture->Draw(*pDC, page, context);
        },
        nullptr);
    EndPrint(RunJobWithProgress(job, GetWidget(), label), pInfo);
}

// The one place a page's draw is reported: a page that was not drawn whole is not printed (the
// preview keeps what was drawn), and the status bar says why.
void CZorvikView::EndPrint(const DrawOutcome& outcome, CPrintInfo* pInfo) {
    if (outcome.IsCompleted()) {
        return;
    }
    const bool preview = pInfo && pInfo->m_bPreview;
    if (!preview && pInfo) {
        pInfo->m_bContinuePrinting = false;
    }
    CFrameWnd* frame = GetParentFrame();
    if (!frame) {
        return;
    }
    if (outcome.kind != DrawOutcome::Kind::Cancelled) {
        frame->SetMessageText((preview ? "Страница не нарисована: " : "Печать остановлена: ") +
                              DescribeOutcome(outcome, {}));
    } else if (preview) {
        frame->SetMessageText("Рисование страницы прервано: показана её часть");
    }
}

void CZorvikView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CZorvikView::LoadSettings() {
    // A document read from a file before the first paint (the command line, the shell, a drop)
    // keeps its own picture: putting the settings file's picture in its place would show
    // another picture under the file's name, and the next Save would write that picture over
    // the user's file. Only the steps come from the settings file then. Started without a
    // document, and after every confirmed Properties sheet, the whole file is applied.
    CZorvikDoc* document = GetDocument();
    const bool keepDocumentPicture =
        !m_settingsAppliedOnce && document && !document->GetPathName().empty();
    m_settingsAppliedOnce = true;
    SettingsReadResult result = ReadSettingsFile(kSettingsFileName);
    if (!result.ok) {
        // No settings file is the usual case of a first start, not worth a word; a file that
        // is there and cannot be read or understood is named with the line that failed.
        if (result.fileMissing) {
            return;
        }
        if (CFrameWnd* frame = GetParentFrame()) {
            frame->SetMessageText(result.error);
        }
        return;
    }
    m_moveStep = result.values.moveStep;
    m_rotateStep = result.values.rotateStep;
    m_zoomStep = result.values.zoomStep;
    if (document && !keepDocumentPicture) {
        ApplySettingsToPicture(result.values, document->m_lsystem);
    }
}

bool CZorvikView::SaveSettings(const SettingsValues& values, std::string& error) const {
    return WriteSettingsFile(kSettingsFileName, values, error);
}

// The program's manual in its help window, beside the main window.
void CZorvikView::OnShowHelp() {
    QWidget* widget = GetWidget();
    CHelpWindow::Show(CHelpWindow::ManualFile(), widget != nullptr ? widget->window() : nullptr);
}
