#include "zorvik/core/Int32Math.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/framework/ResourceImages.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CZorvikView.h"

// Choosing a mode sets the view's cursor and the mode; it neither repaints nor touches a drag.
void CZorvikView::OnModeMove() {
    SetClassCursor(AfxLoadCursor(IDC_CURSOR_MOVE));
    m_mouseMode = MODE_MOVE;
}

void CZorvikView::OnModeZoomIn() {
    SetClassCursor(AfxLoadCursor(IDC_CURSOR_ZOOM_IN));
    m_mouseMode = MODE_ZOOM_IN;
}

void CZorvikView::OnModeZoomOut() {
    SetClassCursor(AfxLoadCursor(IDC_CURSOR_ZOOM_OUT));
    m_mouseMode = MODE_ZOOM_OUT;
}

void CZorvikView::OnModeOff() {
    SetClassCursor(AfxStandardArrow());
    m_mouseMode = MODE_NONE;
}

// The click's position plays no part in zooming: the picture is zoomed about the centre.
void CZorvikView::OnLButtonDown(UINT, CPoint point) {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return;
    }
    std::int32_t& scale = document->m_lsystem.m_scale;
    switch (m_mouseMode) {
        case MODE_MOVE:
            m_lastMouse = point;
            m_dragging = 1;
            break;
        case MODE_ZOOM_IN:
            if (scale > kClickZoomStep) {
                scale = zorvik::WrapSub(scale, kClickZoomStep);
            }
            RepaintNow();
            break;
        case MODE_ZOOM_OUT:
            scale = zorvik::WrapAdd(scale, kClickZoomStep);
            RepaintNow();
            break;
        default:
            break;
    }
    Default();
}

void CZorvikView::OnLButtonUp(UINT, CPoint) {
    m_dragging = 0;
    Default();
}

// One drag step: k = m_scale / 400 first, so that k is 0 for scales from -399 to 399 and the
// picture then stays put (though it still repaints).
void CZorvikView::OnMouseMove(UINT, CPoint point) {
    CZorvikDoc* document = GetDocument();
    if (m_dragging && m_mouseMode == MODE_MOVE && document) {
        CLSystem& picture = document->m_lsystem;
        const std::int32_t dx = zorvik::WrapSub(point.x, m_lastMouse.x);
        const std::int32_t dy = zorvik::WrapSub(point.y, m_lastMouse.y);
        const std::int32_t k = zorvik::WrapDiv(picture.m_scale, 400);
        picture.m_x0 = zorvik::WrapAdd(picture.m_x0, zorvik::WrapMul(dx, k));
        picture.m_y0 = zorvik::WrapSub(picture.m_y0, zorvik::WrapMul(dy, k));
        m_lastMouse = point;
        RepaintNow();
    }
    Default();
}
