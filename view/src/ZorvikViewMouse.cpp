#include <cstdlib>

#include "zorvik/core/Int32Math.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/framework/ResourceImages.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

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
    const PictureFields before = document->m_lsystem.Fields();
    if (ShowsTextSystem() && (m_mouseMode == MODE_ZOOM_IN || m_mouseMode == MODE_ZOOM_OUT)) {
        TextClickZoom(m_mouseMode == MODE_ZOOM_IN);
        Default();
        return;
    }
    switch (m_mouseMode) {
        case MODE_MOVE:
            m_lastMouse = point;
            m_dragging = 1;
            // Every drag is a step of the history of its own.
            ++m_dragGesture;
            m_dragCarry = {};
            break;
        case MODE_ZOOM_IN:
            if (scale > kClickZoomStep) {
                scale = zorvik::WrapSub(scale, kClickZoomStep);
            }
            RecordChange(PictureChange::Single, before);
            RepaintNow();
            break;
        case MODE_ZOOM_OUT:
            scale = zorvik::WrapAdd(scale, kClickZoomStep);
            RecordChange(PictureChange::Single, before);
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

// One drag step: the pointer's movement goes through the window's mapping, so the point that
// was grabbed stays under the pointer in every window size and scale (a fixed m_scale / 400
// per pixel ran ahead of the pointer in a large window and lagged in a small one). Each step
// repaints, also when the picture could not move.
void CZorvikView::OnMouseMove(UINT, CPoint point) {
    CZorvikDoc* document = GetDocument();
    if (m_dragging && m_mouseMode == MODE_MOVE && document && ShowsTextSystem()) {
        TextDrag(zorvik::WrapSub(point.x, m_lastMouse.x), zorvik::WrapSub(point.y, m_lastMouse.y));
        m_lastMouse = point;
    } else if (m_dragging && m_mouseMode == MODE_MOVE && document) {
        CLSystem& picture = document->m_lsystem;
        const PictureFields before = picture.Fields();
        const std::int32_t dx = zorvik::WrapSub(point.x, m_lastMouse.x);
        const std::int32_t dy = zorvik::WrapSub(point.y, m_lastMouse.y);
        CRect client;
        GetClientRect(&client);
        const DragResult moved =
            DragStartPoint(picture.m_x0, picture.m_y0, picture.m_scale, client.Width(),
                           client.Height(), dx, dy, m_dragCarry);
        picture.m_x0 = moved.x0;
        picture.m_y0 = moved.y0;
        m_lastMouse = point;
        RecordChange(PictureChange::Drag, before);
        RepaintNow();
    }
    Default();
}

// A touchpad sends parts of a notch: they add up until a whole notch zooms.
bool CZorvikView::OnMouseWheel(UINT, short zDelta, CPoint point) {
    if (!GetDocument()) {
        return false;
    }
    m_wheelRest += zDelta;
    const int notches = m_wheelRest / WHEEL_DELTA;
    m_wheelRest -= notches * WHEEL_DELTA;
    for (int i = 0; i < std::abs(notches); ++i) {
        if (!ZoomAbout(point, notches > 0, PictureChange::WheelZoom)) {
            break;
        }
    }
    return true;
}

bool CZorvikView::ZoomAbout(CPoint pixel, bool zoomIn, PictureChange kind) {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return false;
    }
    if (ShowsTextSystem()) {
        return TextZoomAbout(pixel, zoomIn, kind);
    }
    CLSystem& picture = document->m_lsystem;
    const std::int32_t scale = ZoomedScale(picture.m_scale, zoomIn);
    if (scale == picture.m_scale) {
        return false;
    }
    const PictureFields before = picture.Fields();
    CRect client;
    GetClientRect(&client);
    const DragResult moved = ZoomStartPoint(picture.m_x0, picture.m_y0, picture.m_scale, scale,
                                            client.Width(), client.Height(), pixel);
    picture.m_scale = scale;
    picture.m_x0 = moved.x0;
    picture.m_y0 = moved.y0;
    RecordChange(kind, before);
    RepaintNow();
    return true;
}
