/*
 * Builds the main window's menu bar as one table of popups and hands it to the framework under
 * IDR_MAINFRAME. Each entry pairs its text with the command id it sends, so the handlers are tied
 * to the ids and not to the wording or position. In the texts, & marks the mnemonic letter and \t
 * sets off the shortcut shown at the right. That shortcut is only a label here: BindKeys in
 * CZorvikApp.cpp sets the working keys, so the two must be changed together.
 */
#include "ZorvikResources.h"
#include "zorvik/app/resource.h"
#include "zorvik/framework/Resources.h"

// Menu 128. Open and save stand in the file menu beside the picture's own commands.
void RegisterMenuResources() {
    // A separator is an entry with null text and command 0, so code walking the entries must allow
    // for a null text.
    constexpr MenuEntry kSeparator{nullptr, 0};
    MenuResource menu;
    menu.popups = {
        {"&Файл",
         {
             {"Создать L-систему...", ID_CREATE_LSYSTEM},
             kSeparator,
             {"&Открыть...\tCtrl+O", ID_FILE_OPEN},
             {"&Сохранить\tCtrl+S", ID_FILE_SAVE},
             {"&Экспорт в BMP...", ID_EXPORT_BMP},
             {"Экспорт изображения...", ID_EXPORT_IMAGE},
             kSeparator,
             {"&Печать...\tCtrl+P", ID_FILE_PRINT},
             {"Предварительный просмотр...", ID_FILE_PRINT_PREVIEW},
             {"Настройка печати...", ID_FILE_PRINT_SETUP},
             {"Параметры страницы...", ID_FILE_PAGE_SETUP},
             kSeparator,
             {"Выход", ID_APP_EXIT},
         }},
        {"&Вид",
         {
             {"&Панель инструментов", ID_VIEW_TOOLBAR},
             {"&Строка состояния", ID_VIEW_STATUS_BAR},
             {"Свойства...", ID_PROPERTIES},
         }},
        {"&Действия",
         {
             {"Сдвинуть Вверх...", ID_MOVE_UP},
             {"Сдвинуть Вниз...", ID_MOVE_DOWN},
             {"Сдвинуть Вправо...", ID_MOVE_RIGHT},
             {"Сдвинуть Влево...", ID_MOVE_LEFT},
             kSeparator,
             {"Увеличит масштаб...", ID_ZOOM_IN},
             {"Уменьшить масштаб...", ID_ZOOM_OUT},
             kSeparator,
             {"Увеличить глубину", ID_DEPTH_UP},
             {"Уменьшить глубину", ID_DEPTH_DOWN},
             kSeparator,
             {"Повернуть Влево...", ID_ROTATE_LEFT},
             {"Повернуть вправо...", ID_ROTATE_RIGHT},
         }},
        {"&Справка",
         {
             {"&Вызов справки", ID_HELP_FINDER},
             kSeparator,
             {"&О программе...", ID_APP_ABOUT},
         }},
    };
    // The table is moved, not copied, so menu must not be read after this call.
    AfxRegisterMenu(IDR_MAINFRAME, std::move(menu));
}
