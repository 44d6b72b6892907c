#pragma once

#include <string>
#include <vector>

#include "zorvik/framework/AfxTypes.h"

// The program's resources as data: menus, toolbars, strings, cursors and icons, registered once
// at start-up by the program and read by the framework.

// An image as rows of palette letters (see PaletteColour); '.' is transparent.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<const char*> rows;
};

// One menu entry: a text with '&' mnemonics and an optional "\t" shortcut text, and its command;
// a null text is a separator.
struct MenuEntry {
    const char* text;
    UINT id;
};

struct MenuPopup {
    const char* text;
    std::vector<MenuEntry> entries;
};

struct MenuResource {
    std::vector<MenuPopup> popups;
};

// A toolbar: its commands in order (ID_SEPARATOR, 0, for a gap) and one image per button.
struct ToolbarResource {
    int buttonWidth = 16;
    int buttonHeight = 16;
    std::vector<UINT> buttons;
    std::vector<PixelImage> images;
};

// A monochrome cursor: 'K' black, 'W' white, '.' transparent (the mask), and its hotspot.
struct CursorResource {
    PixelImage image;
    int hotspotX = 0;
    int hotspotY = 0;
};

// An icon in several sizes.
struct IconResource {
    std::vector<PixelImage> images;
};

// 0xAARRGGBB of a palette letter of the 16-colour palette; 0 (transparent) for '.' and any
// letter not in the palette.
std::uint32_t PaletteColour(char letter);

void AfxRegisterMenu(UINT id, MenuResource menu);
void AfxRegisterToolbar(UINT id, ToolbarResource toolbar);
void AfxRegisterString(UINT id, const char* text);
void AfxRegisterCursor(UINT id, CursorResource cursor);
void AfxRegisterIcon(UINT id, IconResource icon);

const MenuResource* AfxFindMenu(UINT id);
const ToolbarResource* AfxFindToolbar(UINT id);
const CursorResource* AfxFindCursor(UINT id);
const IconResource* AfxFindIcon(UINT id);
// The string's UTF-8 text; empty when the table has none.
std::string AfxLoadString(UINT id);

// The part of a command string before the first "\n" (the status-bar prompt) and after it
// (the tooltip).
std::string AfxCommandPrompt(UINT id);
std::string AfxCommandTooltip(UINT id);
// Field index (0-based) of a document string whose fields are separated by "\n".
std::string AfxDocStringField(UINT id, int field);
