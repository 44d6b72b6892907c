/*
 * Builds the five dialog templates as data and hands them to the framework's registry. Item fills
 * in one control, Label and Edit wrap it for captions and entry fields, and Template gathers the
 * controls with a caption, a size, a style and the shared font. One function per dialog returns a
 * finished template, and RegisterDialogTemplates passes all five on. Controls carry the IDC_
 * numbers by which a dialog finds them, so numbers and templates must change together.
 */
#include "zorvik/resources/DialogTemplates.h"

#include <string>

#include "zorvik/core/Version.h"
#include "zorvik/framework/CDialog.h"
#include "zorvik/framework/DialogTemplate.h"
#include "zorvik/resources/resource.h"

namespace zorvik::resources {
namespace {

namespace S = DialogStyle;
using Kind = DialogItemKind;

constexpr const char* kDialogFont = "MS Sans Serif";
// For the dialogs that stand on their own: the About box, the editor and the step dialog. SysMenu
// gives the caption its close button.
constexpr std::uint32_t kModalDialogStyle = S::ModalFrame | S::Popup | S::Caption | S::SysMenu;
// A page lies inside the property sheet, so it is a Child and not a Popup. As in Windows property
// sheets, its caption supplies the tab's text.
constexpr std::uint32_t kPageStyle = S::Child | S::Caption | S::Disabled;
constexpr std::uint32_t kButton = S::Visible | S::Child | S::TabStop;
// EditAutoHScroll lets a text run on past the visible width, which long rule strings need: the
// widest field here is 180 units.
constexpr std::uint32_t kEdit = S::Visible | S::Child | S::TabStop | S::Border | S::EditAutoHScroll;
constexpr std::uint32_t kLabel = S::Visible | S::Child | S::Group;

// The units of the editor's measures: the angles in degrees, the start point in logical units
// (a step F is 1000 of them), the scale in logical units across the window's shorter side.
constexpr const char* kDegrees = "градусов";
constexpr const char* kLogicalUnits = "лог. единиц";
constexpr const char* kScaleUnits = "лог. ед. на окно";

// Sets the fields by name, so the order of the arguments does not depend on the order in
// DialogItem. A field not set here, such as imageResource, keeps its default until the caller
// changes it.
DialogItem Item(int id, Kind kind, std::string text, int x, int y, int cx, int cy,
                std::uint32_t style) {
    DialogItem item;
    item.id = id;
    item.kind = kind;
    item.text = std::move(text);
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.style = style;
    return item;
}

// Labels share kStaticControlId, so none can be singled out by number. A text that changes while
// the dialog runs needs an id of its own and is made with Item, as IDC_SEGMENT_COUNT is.
DialogItem Label(std::string text, int x, int y, int cx, int cy) {
    return Item(kStaticControlId, Kind::Label, std::move(text), x, y, cx, cy, kLabel);
}

DialogItem Edit(int id, int x, int y, int cx, int cy) {
    return Item(id, Kind::Edit, "", x, y, cx, cy, kEdit);
}

DialogTemplate Template(int id, std::string caption, int cx, int cy, std::uint32_t style,
                        std::vector<DialogItem> items) {
    DialogTemplate dialogTemplate;
    dialogTemplate.id = id;
    dialogTemplate.caption = std::move(caption);
    dialogTemplate.cx = cx;
    dialogTemplate.cy = cy;
    dialogTemplate.fontName = kDialogFont;
    dialogTemplate.pointSize = 8;
    dialogTemplate.style = style;
    dialogTemplate.items = std::move(items);
    return dialogTemplate;
}

DialogTemplate AboutBox() {
    // Built ahead of the list because imageResource is not among the arguments of Item. The
    // picture is the one RegisterIconResources registers under the same number.
    DialogItem icon = Item(kStaticControlId, Kind::Icon, "", 11, 17, 21, 20, S::Visible | S::Child);
    icon.imageResource = IDR_MAINFRAME;
    // The std::string around a literal is needed, as a literal and a C string cannot be joined
    // with +. The group box spans 119 to 221 from the top and its two texts take 131 to 183 and
    // 188 to 214, so longer wording must still fit those heights.
    return Template(
        IDD_ABOUTBOX, "О программе Zorvik", 235, 252, kModalDialogStyle,
        {
            icon,
            // "Zorvik Версия 2.5": the number is the one of project(VERSION ...).
            Item(kStaticControlId, Kind::Label, std::string("Zorvik Версия ") + kVersion, 40, 10,
                 119, 8, S::Visible | S::Child | S::Group | S::StaticNoPrefix),
            Item(IDOK, Kind::DefaultPushButton, "OK", 93, 231, 50, 14, kButton | S::Group),
            Item(kStaticControlId, Kind::GroupBox, "О программе", 24, 119, 187, 102,
                 S::Visible | S::Child),
            Label("Спасибо за то, что Вы воспользовались программой Zorvik. С ее помощью Вы "
                  "сможете построить самые причудливые фракталы по L-системам. И использовать "
                  "их в своих публикациях, ведь программа умеет сохранять изображения в "
                  "формате BMP!",
                  33, 131, 170, 52),
            Label(std::string("Если у Вас возникнут какие-то вопросы по работе или "
                              "использованию программы, пишите ") +
                      kSupportAddress + ".",
                  31, 188, 170, 26),
        });
}

// Rows are 23 units apart, and a label stands 3 below the top of its field, which centres 8 units
// of text in a height of 14: label 40 beside field 37, label 63 beside field 60. The IDC_PAGE_
// numbers differ from the editor's for the same measures, so the two sets of fields stay distinct.
DialogTemplate PicturePage() {
    return Template(IDD_PROPPAGE_PICTURE, "Изображение", 240, 201, kPageStyle,
                    {
                        Label("Атом", 7, 40, 18, 8),
                        Edit(IDC_PAGE_ATOM, 53, 37, 180, 14),
                        Label("F-строка", 7, 63, 30, 8),
                        Edit(IDC_PAGE_FSTRING, 53, 60, 180, 14),
                        Label("X-строка", 7, 86, 31, 8),
                        Edit(IDC_PAGE_XSTRING, 53, 83, 180, 14),
                        Label("Y-строка", 7, 109, 31, 8),
                        Edit(IDC_PAGE_YSTRING, 53, 106, 180, 14),
                        Label("Угол", 7, 132, 18, 8),
                        Edit(IDC_PAGE_ANGLE, 53, 129, 50, 14),
                        Label("X0", 106, 132, 10, 8),
                        Edit(IDC_PAGE_X0, 118, 129, 50, 14),
                        Label("Y0", 170, 132, 10, 8),
                        Edit(IDC_PAGE_Y0, 183, 129, 50, 14),
                        Label("Масштаб", 7, 155, 32, 8),
                        Edit(IDC_PAGE_SCALE, 53, 152, 70, 14),
                        Label("Начальный угол", 126, 155, 56, 8),
                        Edit(IDC_PAGE_START_ANGLE, 184, 152, 45, 14),
                        Label("Глубина", 71, 178, 28, 8),
                        Edit(IDC_PAGE_DEPTH, 119, 175, 50, 14),
                        Label("Введите параметры фрактала, появляющегося при запуске программы:", 7,
                              12, 214, 17),
                    });
}

// Three pairs of prompt and field, 55 units apart: prompts at 15, 70 and 125, each field 20 lower.
// The size equals that of PicturePage, the sheet's other page.
DialogTemplate DefaultsPage() {
    return Template(
        IDD_PROPPAGE_DEFAULTS, "Умолчания", 240, 201, kPageStyle,
        {
            Label("Введите величину на которую будет сдвигаться фрактал по-умолчанию:", 7, 15, 190,
                  18),
            Edit(IDC_MOVE_STEP, 7, 35, 70, 14),
            Label("Введите величину, на которую будет поворачиваться фрактал по-умолчанию:", 7, 70,
                  190, 18),
            Edit(IDC_ROTATE_STEP, 7, 90, 70, 14),
            Label("Введите величину, на которую будет увеличиваться масштаб по-умолчанию:", 7, 125,
                  190, 18),
            Edit(IDC_ZOOM_STEP, 7, 145, 70, 14),
        });
}

// The editor's own fields keep their places; to their right stand the legend of the symbols,
// the segment count at the depth typed and the warnings about the strings, which the dialog
// fills while the user types.
DialogTemplate LSystemEditor() {
    // The fields stand as in PicturePage, 23 units higher, and the gaps between rows hold the
    // units: the angle field ends at 106 + 14 = 120, its unit takes 121 to 129, and the scale
    // field starts at 129. A taller field or unit would overlap. The right column ends at 240 +
    // 125 = 365, which leaves a margin of 7.
    return Template(IDD_LSYSTEM, "Dialog", 372, 190, kModalDialogStyle,
                    {
                        Item(IDOK, Kind::DefaultPushButton, "OK", 49, 169, 50, 14, kButton),
                        Item(IDCANCEL, Kind::PushButton, "Cancel", 141, 169, 50, 14, kButton),
                        Label("Атом", 7, 17, 18, 8),
                        Edit(IDC_ATOM, 53, 14, 180, 14),
                        Label("F-строка", 7, 40, 30, 8),
                        Edit(IDC_FSTRING, 53, 37, 180, 14),
                        Label("X-строка", 7, 63, 31, 8),
                        Edit(IDC_XSTRING, 53, 60, 180, 14),
                        Label("Y-строка", 7, 86, 31, 8),
                        Edit(IDC_YSTRING, 53, 83, 180, 14),
                        Label("Угол", 7, 109, 18, 8),
                        Edit(IDC_ANGLE, 53, 106, 50, 14),
                        Label("X0", 106, 109, 10, 8),
                        Edit(IDC_X0, 118, 106, 50, 14),
                        Label("Y0", 170, 109, 10, 8),
                        Edit(IDC_Y0, 183, 106, 50, 14),
                        Label("Масштаб", 7, 132, 32, 8),
                        Edit(IDC_SCALE, 53, 129, 70, 14),
                        Label("Начальный угол", 126, 132, 56, 8),
                        Edit(IDC_START_ANGLE, 184, 129, 45, 14),
                        Label("Глубина", 71, 155, 28, 8),
                        Edit(IDC_DEPTH, 119, 152, 50, 14),
                        Item(kStaticControlId, Kind::GroupBox, "Символы", 240, 7, 125, 90,
                             S::Visible | S::Child),
                        Label("F  шаг вперёд с линией\n"
                              "X, Y  только заменяются, не рисуют\n"
                              "+  поворот по часовой стрелке на угол\n"
                              "-  поворот против часовой стрелки\n"
                              "[  запомнить положение и направление\n"
                              "]  вернуться к запомненному\n"
                              "прочие символы пропускаются",
                              246, 18, 115, 76),
                        Item(IDC_SEGMENT_COUNT, Kind::Label, "", 240, 103, 125, 18, kLabel),
                        Item(IDC_RULE_WARNING, Kind::Label, "", 240, 123, 125, 60, kLabel),
                        // The unit of each measure, in the free line under its field.
                        Label(kDegrees, 53, 121, 50, 8),
                        Label(kLogicalUnits, 118, 121, 50, 8),
                        Label(kLogicalUnits, 183, 121, 50, 8),
                        Label(kScaleUnits, 53, 144, 70, 8),
                        Label(kDegrees, 184, 144, 45, 8),
                    });
}

// One dialog serves steps of different measures, so the unit has its own id and starts empty.
DialogTemplate StepDialog() {
    return Template(IDD_STEP, "Введите шаг", 158, 46, kModalDialogStyle,
                    {
                        Item(IDOK, Kind::DefaultPushButton, "OK", 101, 7, 50, 14, kButton),
                        Item(IDCANCEL, Kind::PushButton, "Cancel", 101, 24, 50, 14, kButton),
                        Edit(IDC_STEP, 7, 16, 90, 14),
                        // The amount's unit, which the command sets: units or degrees.
                        Item(IDC_STEP_UNIT, Kind::Label, "", 7, 33, 90, 8, kLabel),
                    });
}

}  // namespace

// The flag is set before the first registration, so a call that arrives while the templates are
// being added also returns at once.
void RegisterDialogTemplates() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    RegisterDialogTemplate(AboutBox());
    RegisterDialogTemplate(PicturePage());
    RegisterDialogTemplate(DefaultsPage());
    RegisterDialogTemplate(LSystemEditor());
    RegisterDialogTemplate(StepDialog());
}

}  // namespace zorvik::resources
