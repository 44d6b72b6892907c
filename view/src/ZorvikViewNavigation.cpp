#include "zorvik/core/Int32Math.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/framework/KeyCodes.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

namespace {

// Ctrl with an arrow moves the picture by this part of the window's side.
constexpr int kWindowPartsPerMove = 10;

}  // namespace

// The key code counts, and Ctrl: with it plus and minus zoom by kZoomFactor about the centre
// and the arrows move by a tenth of the window, whatever the scale; without it the keys take
// their steps. The repeat count and the flags are not looked at. Keys outside the table change
// nothing and do not repaint; Esc stops a draw.
void CZorvikView::OnKeyDown(UINT nChar, UINT, UINT) {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return;
    }
    // On a text system the keys edit its key lines, with Ctrl as without.
    if (ShowsTextSystem()) {
        OnTextKey(nChar);
        Default();
        return;
    }
    if (IsControlDown() && OnControlKey(nChar)) {
        Default();
        return;
    }
    CLSystem& picture = document->m_lsystem;
    const PictureFields before = picture.Fields();
    PictureChange kind = PictureChange::Single;
    switch (nChar) {
        case VK_LEFT:
            kind = PictureChange::MoveKeys;
            picture.m_x0 = zorvik::WrapSub(picture.m_x0, m_moveStep);
            break;
        case VK_UP:
            kind = PictureChange::MoveKeys;
            picture.m_y0 = zorvik::WrapAdd(picture.m_y0, m_moveStep);
            break;
        case VK_RIGHT:
            kind = PictureChange::MoveKeys;
            picture.m_x0 = zorvik::WrapAdd(picture.m_x0, m_moveStep);
            break;
        case VK_DOWN:
            kind = PictureChange::MoveKeys;
            picture.m_y0 = zorvik::WrapSub(picture.m_y0, m_moveStep);
            break;
        case 'X':
            kind = PictureChange::DepthKeys;
            picture.m_depth = zorvik::WrapAdd(picture.m_depth, 1);
            break;
        case 'Z':
            kind = PictureChange::DepthKeys;
            picture.m_depth = zorvik::WrapSub(picture.m_depth, 1);
            break;
        case VK_ADD:
        case VK_OEM_PLUS:
            kind = PictureChange::ZoomKeys;
            // The keyboard never zooms the scale down to the step or below.
            if (picture.m_scale > m_zoomStep) {
                picture.m_scale = zorvik::WrapSub(picture.m_scale, m_zoomStep);
            }
            break;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            kind = PictureChange::ZoomKeys;
            picture.m_scale = zorvik::WrapAdd(picture.m_scale, m_zoomStep);
            break;
        case VK_OEM_COMMA:
            kind = PictureChange::RotateKeys;
            picture.m_startAngle = picture.m_startAngle + m_rotateStep;
            break;
        case VK_OEM_PERIOD:
            kind = PictureChange::RotateKeys;
            picture.m_startAngle = picture.m_startAngle - m_rotateStep;
            break;
        case VK_ESCAPE:
            // Stops the draw under way; the window keeps the last finished picture.
            m_screenDraw.Stop();
            Default();
            return;
        default:
            Default();
            return;
    }
    RecordChange(kind, before);
    RepaintNow();
    Default();
}

void CZorvikView::OnDepthUp() {
    if (ShowsTextSystem()) {
        TextDepth(1, PictureChange::Single);
        return;
    }
    if (CZorvikDoc* document = GetDocument()) {
        const PictureFields before = document->m_lsystem.Fields();
        document->m_lsystem.m_depth = zorvik::WrapAdd(document->m_lsystem.m_depth, 1);
        RecordChange(PictureChange::Single, before);
        RepaintNow();
    }
}

void CZorvikView::OnDepthDown() {
    if (ShowsTextSystem()) {
        TextDepth(-1, PictureChange::Single);
        return;
    }
    if (CZorvikDoc* document = GetDocument()) {
        const PictureFields before = document->m_lsystem.Fields();
        document->m_lsystem.m_depth = zorvik::WrapSub(document->m_lsystem.m_depth, 1);
        RecordChange(PictureChange::Single, before);
        RepaintNow();
    }
}

// The keys on a text system: the same keys as on a picture, the changes made to its key lines
// (`view:` for moves and zooms, `heading:` for turns, `depth:`).
void CZorvikView::OnTextKey(UINT nChar) {
    switch (nChar) {
        case VK_LEFT:
            TextMoveBy(-1, 0, m_moveStep, PictureChange::MoveKeys);
            break;
        case VK_UP:
            TextMoveBy(0, 1, m_moveStep, PictureChange::MoveKeys);
            break;
        case VK_RIGHT:
            TextMoveBy(1, 0, m_moveStep, PictureChange::MoveKeys);
            break;
        case VK_DOWN:
            TextMoveBy(0, -1, m_moveStep, PictureChange::MoveKeys);
            break;
        case 'X':
            TextDepth(1, PictureChange::DepthKeys);
            break;
        case 'Z':
            TextDepth(-1, PictureChange::DepthKeys);
            break;
        case VK_ADD:
        case VK_OEM_PLUS:
            TextZoom(true, m_zoomStep / kTextStepParts, PictureChange::ZoomKeys);
            break;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            TextZoom(false, m_zoomStep / kTextStepParts, PictureChange::ZoomKeys);
            break;
        case VK_OEM_COMMA:
            TextRotate(m_rotateStep, PictureChange::RotateKeys);
            break;
        case VK_OEM_PERIOD:
            TextRotate(-m_rotateStep, PictureChange::RotateKeys);
            break;
        case VK_ESCAPE:
            m_screenDraw.Stop();
            break;
        default:
            break;
    }
}

// Ctrl with plus or minus zooms about the centre, Ctrl with an arrow moves by a tenth of the
// window. False for any other key, which then does what it does without Ctrl.
bool CZorvikView::OnControlKey(UINT nChar) {
    CRect client;
    GetClientRect(&client);
    const CPoint centre{client.Width() / 2, client.Height() / 2};
    switch (nChar) {
        case VK_ADD:
        case VK_OEM_PLUS:
            ZoomAbout(centre, true, PictureChange::ZoomKeys);
            return true;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            ZoomAbout(centre, false, PictureChange::ZoomKeys);
            return true;
        case VK_LEFT:
            MoveByTenth(-1, 0);
            return true;
        case VK_RIGHT:
            MoveByTenth(1, 0);
            return true;
        case VK_UP:
            MoveByTenth(0, -1);
            return true;
        case VK_DOWN:
            MoveByTenth(0, 1);
            return true;
        default:
            return false;
    }
}

// As a drag of the picture by a tenth of the window, so that it moves by that many pixels at
// any scale (by whole units, to the nearest pixel they reach on a scale finer than a pixel).
void CZorvikView::MoveByTenth(int columns, int rows) {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return;
    }
    CLSystem& picture = document->m_lsystem;
    const PictureFields before = picture.Fields();
    CRect client;
    GetClientRect(&client);
    DragCarry carry;
    const DragResult moved =
        DragStartPoint(picture.m_x0, picture.m_y0, picture.m_scale, client.Width(), client.Height(),
                       columns * (client.Width() / kWindowPartsPerMove),
                       rows * (client.Height() / kWindowPartsPerMove), carry);
    picture.m_x0 = moved.x0;
    picture.m_y0 = moved.y0;
    RecordChange(PictureChange::MoveKeys, before);
    RepaintNow();
}
