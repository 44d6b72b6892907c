#include "zorvik/framework/CView.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "CViewWidget.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/framework/CAppContext.h"
#include "zorvik/framework/CPainterTarget.h"
#include "zorvik/framework/KeyCodes.h"

namespace {

constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

UINT MouseFlags(const QMouseEvent& event) {
    UINT flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event.buttons() & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

CPoint ClientPoint(const QMouseEvent& event) {
    QPoint p = event.position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

CViewWidget::CViewWidget(CView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CViewWidget::paintEvent(QPaintEvent*) {
    m_view.Paint();
}

void CViewWidget::keyPressEvent(QKeyEvent* event) {
    // The undo and redo keys are the program's, never a navigation key: with nothing to undo
    // their command is disabled and the key comes here, where Ctrl+Z must not lower the depth.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
        event->ignore();
        return;
    }
    m_view.m_controlDown = event->modifiers().testFlag(Qt::ControlModifier);
    m_view.OnKeyDown(TranslateKeyEvent(*event), 1, event->nativeScanCode());
    m_view.m_controlDown = false;
}

void CViewWidget::mousePressEvent(QMouseEvent* event) {
    // Qt grabs the mouse for this widget while a button is held, so the release reaches the
    // view even when it happens outside it.
    if (event->button() == Qt::LeftButton) {
        m_view.OnLButtonDown(MouseFlags(*event), ClientPoint(*event));
    }
}

void CViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_view.OnLButtonUp(MouseFlags(*event), ClientPoint(*event));
    }
}

void CViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_view.OnSize(0, width(), height());
}

void CViewWidget::mouseMoveEvent(QMouseEvent* event) {
    m_view.OnMouseMove(MouseFlags(*event), ClientPoint(*event));
}

// The vertical wheel only; a turn too large for the message's short is cut to its range, which
// is still more than two hundred notches.
void CViewWidget::wheelEvent(QWheelEvent* event) {
    const int delta = std::clamp(event->angleDelta().y(), int{SHRT_MIN}, int{SHRT_MAX});
    if (delta == 0) {
        event->ignore();
        return;
    }
    UINT flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    const QPoint p = event->position().toPoint();
    m_view.m_controlDown = event->modifiers().testFlag(Qt::ControlModifier);
    const bool taken = m_view.OnMouseWheel(flags, static_cast<short>(delta), {p.x(), p.y()});
    m_view.m_controlDown = false;
    event->setAccepted(taken);
}

CView::CView() : m_events(std::make_unique<CViewEvents>()) {}

// The window belongs to the frame's window and goes with it.
CView::~CView() = default;

void CView::Create(QWidget* parent, CFrameWnd* frame) {
    m_frame = frame;
    m_widget = new CViewWidget(*this, parent);
}

QWidget* CView::GetWidget() const {
    return m_widget;
}

void CView::OnInitialUpdate() {
    RedrawWindow(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The screen paints through the raster device into a buffer the size of the client area, so
// the window shows the pixels that the export writes. The background is erased to the window
// colour first; the picture's lines are laid over it in their pens' colours.
void CView::Paint() {
    m_painted = true;
    const int width = m_widget->width();
    const int height = m_widget->height();
    CRasterBitmap bitmap(width, height, GetScreenBitsPerPixel());
    bitmap.Fill(CRasterBitmap::kWhite);
    CRasterTarget target(bitmap, m_widget->logicalDpiX());
    CDC dc(&target);
    OnDraw(&dc);

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(m_widget->palette().color(QPalette::Window));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap.Row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (row[x] != CRasterBitmap::kWhite) {
                const RasterColour colour = bitmap.Colour(row[x]);
                out[x] = qRgb(colour.red, colour.green, colour.blue);
            }
        }
    }
    QPainter painter(m_widget);
    painter.drawImage(0, 0, image);
    painter.end();
    emit m_events->painted();
}

void CView::GetClientRect(CRect* rect) const {
    if (rect) {
        *rect = m_widget ? CRect{0, 0, m_widget->width(), m_widget->height()} : CRect{};
    }
}

bool CView::RedrawWindow(UINT flags) {
    if (!m_widget) {
        return false;
    }
    if ((flags & RDW_INVALIDATE) && (flags & RDW_UPDATENOW)) {
        m_painted = false;
        m_widget->repaint();
        if (m_painted) {
            emit m_events->redrawn();
        }
    } else if (flags & RDW_INVALIDATE) {
        m_widget->update();
    }
    return true;
}

void CView::SetClassCursor(const QCursor& cursor) {
    if (m_widget) {
        m_widget->setCursor(cursor);
    }
}

int CView::GetScreenBitsPerPixel() const {
    const QScreen* screen = m_widget ? m_widget->screen() : QGuiApplication::primaryScreen();
    int depth = screen ? screen->depth() : 32;
    return depth > 0 ? depth : 32;
}

bool CView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnKeyDown(UINT, UINT, UINT) {}
void CView::OnLButtonDown(UINT, CPoint) {}
void CView::OnLButtonUp(UINT, CPoint) {}
void CView::OnMouseMove(UINT, CPoint) {}
bool CView::OnMouseWheel(UINT, short, CPoint) {
    return false;
}
void CView::OnSize(UINT, int, int) {}

bool CView::DoPreparePrinting(CPrintInfo* pInfo) {
    CAppContext* app = CAppContext::Current();
    QPrinter* printer = app ? app->GetPrinter() : nullptr;
    if (!printer) {
        return false;
    }
    pInfo->m_pPrinter = printer;
    if (pInfo->m_bDirect || pInfo->m_bPreview) {
        return true;
    }
    QPrintDialog dialog(printer, m_widget ? m_widget->window() : nullptr);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

void CView::PrintPage(QPrinter& printer, CPrintInfo& info) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return;
    }
    CPainterTarget target(painter);
    CDC dc(&target);
    OnBeginPrinting(&dc, &info);
    OnPrint(&dc, &info);
    OnEndPrinting(&dc, &info);
    if (info.m_bContinuePrinting || info.m_bPreview) {
        painter.end();
        return;
    }
    // A printer's job is cancelled; a file (PDF output) would be left cut short, so it goes.
    printer.abort();
    painter.end();
    const QString output = printer.outputFileName();
    if (!output.isEmpty()) {
        QFile::remove(output);
    }
}

void CView::RunPrintJob(CPrintInfo& info) {
    if (!OnPreparePrinting(&info) || !info.m_pPrinter) {
        return;
    }
    PrintPage(*info.m_pPrinter, info);
}

void CView::OnFilePrint() {
    CPrintInfo info;
    RunPrintJob(info);
}

void CView::OnFilePrintDirect() {
    CPrintInfo info;
    info.m_bDirect = true;
    RunPrintJob(info);
}

void CView::OnFilePrintPreview() {
    CPrintInfo info;
    info.m_bPreview = true;
    if (!OnPreparePrinting(&info) || !info.m_pPrinter) {
        return;
    }
    QPrintPreviewDialog preview(info.m_pPrinter, m_widget ? m_widget->window() : nullptr);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [this, &info](QPrinter* printer) { PrintPage(*printer, info); });
    preview.exec();
}
