#pragma once

#include "zorvik/framework/AfxTypes.h"

class QKeyEvent;

// Virtual-key codes of the keys the program looks at, with the platform's numbers.
constexpr UINT VK_BACK = 8;
constexpr UINT VK_TAB = 9;
constexpr UINT VK_RETURN = 13;
constexpr UINT VK_SHIFT = 16;
constexpr UINT VK_CONTROL = 17;
constexpr UINT VK_MENU = 18;
constexpr UINT VK_ESCAPE = 27;
constexpr UINT VK_SPACE = 32;
constexpr UINT VK_LEFT = 37;
constexpr UINT VK_UP = 38;
constexpr UINT VK_RIGHT = 39;
constexpr UINT VK_DOWN = 40;
constexpr UINT VK_ADD = 107;
constexpr UINT VK_SUBTRACT = 109;
constexpr UINT VK_F1 = 112;
constexpr UINT VK_OEM_PLUS = 187;
constexpr UINT VK_OEM_COMMA = 188;
constexpr UINT VK_OEM_MINUS = 189;
constexpr UINT VK_OEM_PERIOD = 190;

// Raw facts of a key press, so that the translation can be tested without a window system.
struct KeyPress {
    int qtKey = 0;          // Qt::Key
    bool keypad = false;    // Qt::KeypadModifier was set
    bool xcb = false;       // the event came from the X11 platform plugin
    unsigned scanCode = 0;  // X11 keycode of the physical key, when xcb
};

// The virtual-key code of a key press, 0 for a key without one. Letters are recognised by the
// physical key on X11 too, so that X and Z work whatever the keyboard layout.
UINT TranslateKey(const KeyPress& press);
UINT TranslateKeyEvent(const QKeyEvent& event);
