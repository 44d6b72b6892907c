#pragma once

// The state of the three lock keys, as the keyboard's indicators show it.
struct KeyboardLocks {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// True when the platform tells the lock states (XKB on X11); false elsewhere, where the status
// bar keeps its indicators off.
bool ReadKeyboardLocks(KeyboardLocks& locks);
