/*
 * Describes the main menu as nested lists and registers it under IDR_MAINFRAME. An entry pairs a
 * text with a command number, and the string table holds the status-bar prompt under the same
 * number, so a new command needs an entry in both places. The mouse modes, ID_MODE_MOVE and the
 * rest, have prompts but no menu entry.
 */
#include "zorvik/framework/Resources.h"
#include "zorvik/resources/ZorvikResources.h"
#include "zorvik/resources/resource.h"

// Menu 128. New, open, save and save as stand in the file menu beside the picture's own
// commands; the recent files stand before "Выход", one numbered entry each, in place of the
// ID_FILE_MRU_FILE1 entry (the framework fills it in, and shows nothing there while the list
// is empty).
void RegisterMenuResources() {
    // A separator is an entry with neither text nor command. It is named so that the lists below
    // show at a glance where a group ends.
    constexpr MenuEntry kSeparator{nullptr, 0};
    // In the texts, & stands before the letter that picks the entry from the keyboard, and what
    // follows \t is the shortcut shown beside it. Within one popup two entries should not mark the
    // same letter.
    MenuResource menu;
    menu.popups = {
        {"&Файл",
         {
             {"Создать L-систему...", ID_CREATE_LSYSTEM},
             kSeparator,
             {"&Новый документ\tCtrl+N", ID_FILE_NEW},
             {"Новый &текст L-системы\tCtrl+Shift+N", ID_FILE_NEW_TEXT},
             {"&Открыть...\tCtrl+O", ID_FILE_OPEN},
             {"&Сохранить\tCtrl+S", ID_FILE_SAVE},
             {"Сохранить &как...\tCtrl+Shift+S", ID_FILE_SAVE_AS},
             {"&Экспорт в BMP...", ID_EXPORT_BMP},
             {"Экспорт изображения...", ID_EXPORT_IMAGE},
             kSeparator,
             {"&Печать...\tCtrl+P", ID_FILE_PRINT},
             {"Предварительный просмотр...", ID_FILE_PRINT_PREVIEW},
             {"Настройка печати...", ID_FILE_PRINT_SETUP},
             {"Параметры страницы...", ID_FILE_PAGE_SETUP},
             kSeparator,
             {"Последние файлы", ID_FILE_MRU_FILE1},
             {"Выход", ID_APP_EXIT},
         }},
        {"&Вид",
         {
             {"&Панель инструментов", ID_VIEW_TOOLBAR},
             {"&Строка состояния", ID_VIEW_STATUS_BAR},
             {"&Текст L-системы", ID_VIEW_TEXT_PANE},
             {"Свойства...", ID_PROPERTIES},
             kSeparator,
             {"По размеру окна\tHome", ID_VIEW_FIT},
             {"Держать по размеру окна", ID_VIEW_KEEP_FIT},
         }},
        {"&Действия",
         {
             {"&Отменить\tCtrl+Z", ID_EDIT_UNDO},
             {"&Повторить\tCtrl+Shift+Z", ID_EDIT_REDO},
             kSeparator,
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
             {"Другой &случай", ID_NEW_SEED},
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
    // The menu is moved because the local copy is not needed again.
    AfxRegisterMenu(IDR_MAINFRAME, std::move(menu));
}
