/*
 * Holds the program's resources in memory, one map for each kind, keyed by numeric id. The
 * register functions fill the maps and the find functions return pointers into them, or null for
 * an unknown id. Strings are returned as copies instead, and command texts are cut from them at
 * newlines. PaletteColour stands apart from the registry and gives the colours for letter-drawn
 * images.
 */
#include "zorvik/framework/Resources.h"

#include <map>

namespace {

struct Registry {
    std::map<UINT, MenuResource> menus;
    std::map<UINT, ToolbarResource> toolbars;
    std::map<UINT, std::string> strings;
    std::map<UINT, CursorResource> cursors;
    std::map<UINT, IconResource> icons;
};

// The registry is constructed on first use, so a registration made during static initialisation
// works whatever order the source files are initialised in.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

template <class Map>
const typename Map::mapped_type* Find(const Map& map, UINT id) {
    auto it = map.find(id);
    // The pointer leads to the stored value itself. Map nodes do not move, so it stays valid while
    // other ids are added, but registering the same id again changes what it shows.
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

// Values are ARGB with full alpha, and case matters: 'B' is dark blue, 'b' is blue. An unlisted
// letter gives 0, whose zero alpha makes the pixel transparent.
std::uint32_t PaletteColour(char letter) {
    // The 16 colours of the classic palette, each under a letter that is easy to draw with.
    switch (letter) {
        case 'K':
            return 0xFF000000;  // black
        case 'r':
            return 0xFF800000;  // dark red
        case 'g':
            return 0xFF008000;  // dark green
        case 'y':
            return 0xFF808000;  // olive
        case 'B':
            return 0xFF000080;  // dark blue
        case 'm':
            return 0xFF800080;  // purple
        case 'c':
            return 0xFF008080;  // teal
        case 's':
            return 0xFFC0C0C0;  // silver
        case 'G':
            return 0xFF808080;  // grey
        case 'R':
            return 0xFFFF0000;  // red
        case 'L':
            return 0xFF00FF00;  // lime
        case 'Y':
            return 0xFFFFFF00;  // yellow
        case 'b':
            return 0xFF0000FF;  // blue
        case 'M':
            return 0xFFFF00FF;  // magenta
        case 'C':
            return 0xFF00FFFF;  // cyan
        case 'W':
            return 0xFFFFFFFF;  // white
        default:
            return 0;
    }
}

void AfxRegisterMenu(UINT id, MenuResource menu) {
    TheRegistry().menus[id] = std::move(menu);
}
void AfxRegisterToolbar(UINT id, ToolbarResource toolbar) {
    TheRegistry().toolbars[id] = std::move(toolbar);
}
void AfxRegisterString(UINT id, const char* text) {
    // Null is stored as an empty string, because a std::string cannot be built from a null
    // pointer. AfxLoadString then gives the same result as for an unknown id.
    TheRegistry().strings[id] = text ? text : "";
}
void AfxRegisterCursor(UINT id, CursorResource cursor) {
    TheRegistry().cursors[id] = std::move(cursor);
}
void AfxRegisterIcon(UINT id, IconResource icon) {
    TheRegistry().icons[id] = std::move(icon);
}

const MenuResource* AfxFindMenu(UINT id) {
    return Find(TheRegistry().menus, id);
}
const ToolbarResource* AfxFindToolbar(UINT id) {
    return Find(TheRegistry().toolbars, id);
}
const CursorResource* AfxFindCursor(UINT id) {
    return Find(TheRegistry().cursors, id);
}
const IconResource* AfxFindIcon(UINT id) {
    return Find(TheRegistry().icons, id);
}

std::string AfxLoadString(UINT id) {
    const std::string* text = Find(TheRegistry().strings, id);
    return text ? *text : std::string();
}

std::string AfxCommandPrompt(UINT id) {
    return AfxDocStringField(id, 0);
}

std::string AfxCommandTooltip(UINT id) {
    return AfxDocStringField(id, 1);
}

// Fields count from 0. In "Open a file\nOpen" the newline is at 11, so field 1 starts at 12 and
// gives "Open"; field 0 gives "Open a file", and field 2 is empty because no second newline is
// found.
std::string AfxDocStringField(UINT id, int field) {
    std::string text = AfxLoadString(id);
    std::size_t start = 0;
    for (int i = 0; i < field; ++i) {
        std::size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            return std::string();
        }
        start = newline + 1;
    }
    std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
