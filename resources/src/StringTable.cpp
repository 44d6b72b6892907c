/*
 * Holds the program's texts in one table of number and text and registers them in a single pass. A
 * command's number ties its text to its menu entry: ID_ZOOM_IN in the menu and ID_ZOOM_IN here
 * belong together. A new command therefore needs an entry under its own number, and a number
 * should stand in the table one time only.
 */
#include "zorvik/framework/Resources.h"
#include "zorvik/resources/ZorvikResources.h"
#include "zorvik/resources/resource.h"

namespace {

// The texts are string literals, which live as long as the program, so a bare pointer is enough.
struct StringEntry {
    UINT id;
    // A text without \n, such as that of ID_PROPERTIES, gives a prompt and no tooltip. The text of
    // IDR_MAINFRAME follows MFC's document string instead: seven parts split by \n, of which the
    // second, the document name, is empty. Its \n must stay, or the file filter and the extension
    // .frc move to the wrong places.
    const char* text;
};

// The program's own texts; a command's text is its status-bar prompt and, after "\n", its
// tooltip.
const StringEntry kStrings[] = {
    {IDR_MAINFRAME, "Zorvik\n\nZorvi\nZorvi Files (*.frc)\n.frc\nZorvik.Document\nZorvik Document"},
    {IDS_PROPSHT_CAPTION, "Property Sheet"},
    {ID_CREATE_LSYSTEM, "Создать L-систему\nL-система"},
    {ID_MOVE_LEFT, "Сдвинуть изображение влево\nСдвинуть влево"},
    {ID_MOVE_UP, "Сдвинуть изображение вверх\nСдвинуть вверх"},
    {ID_MOVE_DOWN, "Сдвинуть изображение вниз\nСдвинуть вниз"},
    {ID_MOVE_RIGHT, "Сдвинуть изображение вправо\nСдвинуть вправо"},
    {ID_ZOOM_IN, "Увеличить масштаб\nУвеличить масштаб"},
    {ID_ZOOM_OUT, "Уменьшить масштаб\nУменьшить масштаб"},
    {ID_DEPTH_UP, "Увеличить глуьину рекурсии\nУвеличить глубину"},
    {ID_DEPTH_DOWN, "Уменьшить глубину рекурсии\nУменьшить глубину"},
    {ID_ROTATE_LEFT, "Повернуть изображение влево\nПовернуть влево"},
    {ID_ROTATE_RIGHT, "Повернуть изображение вправо\nПовернуть вправо"},
    {ID_MODE_MOVE, "Включить режим передвижения изображения мышью\nРежим \"передвижение\""},
    {ID_MODE_ZOOM_IN, "Включить режим увеличения масштаба по щелчку мыши\nРежим \"увеличение\""},
    {ID_MODE_ZOOM_OUT, "Включить режим уменьшения масштаба по щелчку мыши\nРежим \"уменьшение\""},
    {ID_MODE_OFF, "Выключить все режимы мыши\nВыключить режим"},
    {ID_EXPORT_BMP, "Экспортировать в формат BMP\nЭкспорт в BMP"},
    {ID_PROPERTIES, "Свойства/Умолчания"},
    {ID_EXPORT_IMAGE,
     "Сохранить изображение в формате PNG, SVG, PDF или BMP любого размера\nЭкспорт изображения"},
    {ID_FILE_PAGE_SETUP, "Выбрать размер бумаги и поля страницы\nПараметры страницы"},
    {ID_VIEW_FIT, "Вписать всё изображение в окно\nПо размеру окна"},
    {ID_VIEW_KEEP_FIT,
     "Вписывать изображение в окно после каждого изменения глубины, угла, правил или "
     "размера окна"},
    {ID_EDIT_UNDO, "Отменить последнее изменение документа\nОтменить"},
    {ID_EDIT_REDO, "Повторить отменённое изменение документа\nПовторить"},
    {ID_FILE_OPEN, "Открыть документ .frc\nОткрыть"},
    {ID_FILE_SAVE, "Сохранить в формате .frc\nСохранить"},
    {ID_FILE_NEW, "Начать новый документ со встроенной картиной\nНовый документ"},
    {ID_FILE_NEW_TEXT, "Начать новый текстовый документ с L-системой\nНовый текст L-системы"},
    {ID_VIEW_TEXT_PANE, "Убрать/Восстановить панель текста L-системы\nТекст L-системы"},
    {ID_NEW_SEED, "Нарисовать другой случай случайных правил: новое зерно\nДругой случай"},
    {ID_FILE_SAVE_AS, "Сохранить документ под другим именем\nСохранить как"},
    // The recent files of the file menu, as many as the list keeps (LoadStdProfileSettings).
    {ID_FILE_MRU_FILE1, "Открыть этот документ"},
    {ID_FILE_MRU_FILE1 + 1, "Открыть этот документ"},
    {ID_FILE_MRU_FILE1 + 2, "Открыть этот документ"},
    {ID_FILE_MRU_FILE1 + 3, "Открыть этот документ"},
    {ID_FILE_PRINT_SETUP, "Настройка параметров печати"},
    {ID_FILE_PRINT, "Распечатать изображение\nПечать"},
    {ID_FILE_PRINT_PREVIEW, "Предварительный просмотр изображения перед печатью"},
    {ID_APP_ABOUT, "О программе\nО программе"},
    {ID_APP_EXIT, "Выход"},
    {ID_HELP_FINDER, "Вызов справки"},
    {ID_VIEW_TOOLBAR, "Убрать/Восстановить панель инструментов"},
    {ID_VIEW_STATUS_BAR, "Убрать/Восстановить строку состояния"},
    // The framework's own texts, in English.
    {AFX_IDS_APP_TITLE, "Zorvik"},
    {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
    {AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_FILE_PRINT_DIRECT, "Print the active document using current options\nQuick Print"},
    {ID_HELP, "Display help for current task or command\nHelp"},
    {ID_CONTEXT_HELP, "Display help for clicked buttons, menus and windows\nHelp"},
    {ID_DEFAULT_HELP, "Display default help\nHelp"},
};

}  // namespace

// The loop takes its bounds from the array, so a new entry needs no count or other change here.
void RegisterStringResources() {
    for (const StringEntry& entry : kStrings) {
        // The recent-file texts go in under ID_FILE_MRU_FILE1 and the three numbers after it, so
        // those numbers must stay free of other commands.
        AfxRegisterString(entry.id, entry.text);
    }
}
