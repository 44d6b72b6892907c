/*
 * Translates Qt key events into Windows virtual-key codes. TranslateKeyEvent gathers what matters
 * from the event into a KeyPress, and TranslateKey works on that alone, so it can be called
 * without a real event. The Qt key decides first; the physical key is consulted when the Qt key
 * has no mapping and the platform is X11. A result of 0 means that the key has no code here.
 */
#include "zorvik/framework/KeyCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// The X11 (evdev) keycodes of the letter keys, row by row, as the keys are engraved on a US
// keyboard.
UINT LetterFromX11KeyCode(unsigned keyCode) {
    static const char* const kTopRow = "QWERTYUIOP";    // keycodes 24..33
    static const char* const kMiddleRow = "ASDFGHJKL";  // keycodes 38..46
    static const char* const kBottomRow = "ZXCVBNM";    // keycodes 52..58
    // The index is the distance from the row's first keycode: 26 gives kTopRow[2], which is 'E',
    // and 58 gives kBottomRow[6], which is 'M'. Keycodes between the rows belong to other keys and
    // fall through to 0.
    if (keyCode >= 24 && keyCode <= 33) {
        return static_cast<UINT>(kTopRow[keyCode - 24]);
    }
    if (keyCode >= 38 && keyCode <= 46) {
        return static_cast<UINT>(kMiddleRow[keyCode - 38]);
    }
    if (keyCode >= 52 && keyCode <= 58) {
        return static_cast<UINT>(kBottomRow[keyCode - 52]);
    }
    return 0;
}

}  // namespace

UINT TranslateKey(const KeyPress& press) {
    const int key = press.qtKey;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<UINT>(key);  // Qt's letter codes are the virtual-key codes
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Keypad digits have codes of their own: 5 on the keypad gives 96 + 5 = 101, while 5 on
        // the main row keeps its character code 53.
        return static_cast<UINT>(press.keypad ? 96 + (key - Qt::Key_0) : key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    }
    switch (key) {
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Plus:
            return press.keypad ? VK_ADD : VK_OEM_PLUS;
        // Qt reports the shifted character as a different key, whereas a virtual-key code names
        // the key itself. So equal and plus share a code, as do minus and underscore, comma and
        // less, period and greater.
        case Qt::Key_Equal:
            return VK_OEM_PLUS;
        case Qt::Key_Minus:
            return press.keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        case Qt::Key_Underscore:
            return VK_OEM_MINUS;
        case Qt::Key_Comma:
            return VK_OEM_COMMA;
        case Qt::Key_Less:
            return VK_OEM_COMMA;
        case Qt::Key_Period:
            return VK_OEM_PERIOD;
        case Qt::Key_Greater:
            return VK_OEM_PERIOD;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Tab:
            return VK_TAB;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        default:
            break;
    }
    // A letter of another layout (Cyrillic, for one): the physical key tells which letter key
    // it is.
    if (press.xcb) {
        return LetterFromX11KeyCode(press.scanCode);
    }
    return 0;
}

UINT TranslateKeyEvent(const QKeyEvent& event) {
    KeyPress press;
    press.qtKey = event.key();
    press.keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    // Native scan codes are numbered differently on each platform, so the X11 letter table may be
    // used only under the xcb plugin.
    press.xcb = QGuiApplication::platformName() == QLatin1String("xcb");
    press.scanCode = event.nativeScanCode();
    return TranslateKey(press);
}
