#include "zorvik/core/Int32Math.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/framework/KeyCodes.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

// Only the key code counts: the repeat count and the flags are not looked at, nor are the
// modifiers. Keys outside the table change nothing and do not repaint; Esc stops a draw.
void CZorvikView::OnKeyDown(UINT nChar, UINT, UINT) {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return;
    }
    if (ShowsTextSystem()) {
        OnTextKey(nChar);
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
