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
    if (!GetDocument()) {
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
        case MODE_ZOOM_OUT:
            if (const auto picture = PlacedPicture()) {
                ApplyEdit(picture->ClickZoomed(m_mouseMode == MODE_ZOOM_IN), PictureChange::Single);
            }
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
    if (m_dragging && m_mouseMode == MODE_MOVE && GetDocument()) {
        const std::int32_t dx = zorvik::WrapSub(point.x, m_lastMouse.x);
        const std::int32_t dy = zorvik::WrapSub(point.y, m_lastMouse.y);
        m_lastMouse = point;
        if (const auto picture = PlacedPicture()) {
            ApplyEdit(picture->Dragged(dx, dy, ClientArea(), m_dragCarry), PictureChange::Drag);
        }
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
    const auto picture = GetDocument() ? PlacedPicture() : nullptr;
    const auto edit = picture ? picture->ZoomedAbout(pixel, zoomIn, ClientArea()) : std::nullopt;
    if (!edit) {
        return false;  // the scale cannot move further
    }
    ApplyEdit(edit, kind);
    return true;
}
