#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QFont>
#include <QRect>

// Dialog templates as data: what a dialog or property page is made of, in dialog units, as the
// program's resources describe it. The framework builds the widgets from a template.
namespace zorvik {

// Style bits of a template and of its items. The values are those of the resource format, so a
// template reads like its resource script.
namespace DialogStyle {
inline constexpr std::uint32_t TabStop = 0x00010000;  // the control takes part in tab order
inline constexpr std::uint32_t Group = 0x00020000;    // the control starts a group
inline constexpr std::uint32_t Border = 0x00800000;   // a thin frame around the control
inline constexpr std::uint32_t Disabled = 0x08000000;
inline constexpr std::uint32_t Visible = 0x10000000;
inline constexpr std::uint32_t Child = 0x40000000;
inline constexpr std::uint32_t Popup = 0x80000000;
inline constexpr std::uint32_t Caption = 0x00C00000;
inline constexpr std::uint32_t SysMenu = 0x00080000;
inline constexpr std::uint32_t ModalFrame = 0x00000080;  // a dialog frame, not resizable
inline constexpr std::uint32_t EditAutoHScroll = 0x00000080;
inline constexpr std::uint32_t StaticNoPrefix = 0x00000080;  // '&' is shown, not a mnemonic
}  // namespace DialogStyle

enum class DialogItemKind {
    DefaultPushButton,
    PushButton,
    Edit,
    Label,  // a left-aligned static text; it wraps at word boundaries when it is too long
    GroupBox,
    Icon,
};

inline constexpr int kStaticControlId = -1;

struct DialogItem {
    int id = kStaticControlId;
    DialogItemKind kind = DialogItemKind::Label;
    std::string text;  // UTF-8
    int x = 0;         // position and size in dialog units
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::uint32_t style = 0;
    int imageResource = 0;  // for an icon: the icon resource it shows
};

struct DialogTemplate {
    int id = 0;
    std::string caption;  // UTF-8; for a property page, the text of its tab
    int cx = 0;           // size of the client area in dialog units
    int cy = 0;
    std::string fontName;
    int pointSize = 8;
    std::uint32_t style = 0;
    std::vector<DialogItem> items;  // template order, which is also the tab order
};

// The registry of the program's templates, filled at start-up from the resources. Registering
// an id again replaces its template.
void RegisterDialogTemplate(DialogTemplate dialogTemplate);
const DialogTemplate* FindDialogTemplate(int id);

// The font a template asks for, on this platform. "MS Sans Serif" does not exist outside
// Windows: it is replaced by the first of Microsoft Sans Serif, Liberation Sans, Arial,
// Nimbus Sans, DejaVu Sans and Noto Sans that is installed and has Cyrillic letters (Liberation
// Sans, Arial and Nimbus Sans share Arial's metrics, close to those of MS Sans Serif). The
// controls are laid out for the texts in the font found (see the template layout).
QFont DialogFont(const DialogTemplate& dialogTemplate);

// The dialog base units of a font: the average width of its 52 Latin letters and its height,
// in pixels. A dialog unit is a quarter of the first horizontally and an eighth of the second
// vertically. The width is kept unrounded (the platform rounds it to whole pixels): the layouts
// were made for MS Sans Serif, and with a substitute a label that just fits there must still fit.
struct DialogBaseUnits {
    double x = 0.0;
    int y = 0;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

}  // namespace zorvik
