/*
 * Reads the lock keys from the X server's named keyboard indicators where XKB support is built in.
 * When it returns false, the caller's structure is left untouched.
 */
#include "KeyboardLocks.h"

#include <QGuiApplication>

#ifdef ZORVIK_HAVE_XKB
// Last: the X11 headers define macros (None, Bool, KeyPress) that clash with other names.
#include <X11/XKBlib.h>
#endif

bool ReadKeyboardLocks(KeyboardLocks& locks) {
#ifdef ZORVIK_HAVE_XKB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) {
        return false;
    }
    auto indicator = [display](const char* name) {
        // True asks for an existing atom without creating one, so a name the server does not know
        // gives None and reads as off.
        Atom atom = XInternAtom(display, name, True);
        Bool on = False;
        return atom != None &&
               XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
    };
    locks.capsLock = indicator("Caps Lock");
    locks.numLock = indicator("Num Lock");
    locks.scrollLock = indicator("Scroll Lock");
    return true;
#else
    (void)locks;
    return false;
#endif
}
