#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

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
// nothing and do not repaint; Esc stops a draw. The picture computes each change, and the
// change goes into the document as one step of the history.
void CZorvikView::OnKeyDown(UINT nChar, UINT, UINT) {
    if (!GetDocument()) {
        return;
    }
    if (nChar == VK_ESCAPE) {
        // Stops the draw under way; the window keeps the last finished picture.
        m_screenDraw.Stop();
        Default();
        return;
    }
    if (IsControlDown() && OnControlKey(nChar)) {
        Default();
        return;
    }
    const auto placed = [this] { return PlacedPicture(); };
    const auto shown = [this] { return ShownPicture().picture; };
    std::optional<zorvik::engine::PictureEdit> edit;
    PictureChange kind = PictureChange::Single;
    switch (nChar) {
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            kind = PictureChange::MoveKeys;
            const int columns = nChar == VK_LEFT ? -1 : (nChar == VK_RIGHT ? 1 : 0);
            const int rows = nChar == VK_DOWN ? -1 : (nChar == VK_UP ? 1 : 0);
            if (const auto picture = placed()) {
                edit = picture->MovedBy(columns, rows, m_moveStep);
            }
            break;
        }
        case 'X':
        case 'Z':
            kind = PictureChange::DepthKeys;
            if (const auto picture = shown()) {
                edit = picture->Deepened(nChar == 'X' ? 1 : -1);
            }
            break;
        case VK_ADD:
        case VK_OEM_PLUS:
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            kind = PictureChange::ZoomKeys;
            if (const auto picture = placed()) {
                // The keyboard never zooms the scale down to the step or below.
                edit = picture->ZoomedBy(nChar == VK_ADD || nChar == VK_OEM_PLUS, m_zoomStep, true);
            }
            break;
        case VK_OEM_COMMA:
        case VK_OEM_PERIOD:
            kind = PictureChange::RotateKeys;
            if (const auto picture = shown()) {
                edit = picture->Turned(nChar == VK_OEM_COMMA ? m_rotateStep : -m_rotateStep);
            }
            break;
        default:
            Default();
            return;
    }
    ApplyEdit(edit, kind);
    Default();
}

void CZorvikView::InstallStopKey(QWidget* window) {
    if (!window || window->findChild<QShortcut*>(QStringLiteral("stopDrawKey"))) {
        return;
    }
    auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    stop->setObjectName(QStringLiteral("stopDrawKey"));
    stop->setContext(Qt::WindowShortcut);
    stop->setEnabled(false);
    QObject::connect(stop, &QShortcut::activated, &m_screenDraw, [this] { m_screenDraw.Stop(); });
    const auto follow = [this, stop] { stop->setEnabled(m_screenDraw.IsDrawing()); };
    QObject::connect(&m_screenDraw, &CScreenDraw::drawStarted, stop, follow);
    QObject::connect(&m_screenDraw, &CScreenDraw::drawFinished, stop, follow);
    QObject::connect(&m_screenDraw, &CScreenDraw::drawStopped, stop, follow);
    QObject::connect(&m_screenDraw, &CScreenDraw::drawTooLarge, stop, follow);
    QObject::connect(&m_screenDraw, &CScreenDraw::jobEnded, stop, follow);
    QObject::connect(&m_screenDraw, &CScreenDraw::idle, stop, follow);
}

void CZorvikView::OnDepthUp() {
    if (const auto picture = ShownPicture().picture) {
        ApplyEdit(picture->Deepened(1), PictureChange::Single);
    }
}

void CZorvikView::OnDepthDown() {
    if (const auto picture = ShownPicture().picture) {
        ApplyEdit(picture->Deepened(-1), PictureChange::Single);
    }
}

// Ctrl with plus or minus zooms about the centre, Ctrl with an arrow moves by a tenth of the
// window. False for any other key, which then does what it does without Ctrl.
bool CZorvikView::OnControlKey(UINT nChar) {
    const zorvik::engine::PictureArea area = ClientArea();
    const CPoint centre{area.width / 2, area.height / 2};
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
    const auto picture = PlacedPicture();
    if (!picture) {
        return;
    }
    const zorvik::engine::PictureArea area = ClientArea();
    DragCarry carry;
    ApplyEdit(picture->Dragged(columns * (area.width / kWindowPartsPerMove),
                               rows * (area.height / kWindowPartsPerMove), area, carry),
              PictureChange::MoveKeys);
}
