#include "zorvik/core/Messages.h"

#include <atomic>
#include <utility>

namespace zorvik {

namespace {

std::atomic<MessageLanguage> g_language{MessageLanguage::English};

// Every pattern that the layers without Qt write, with its Russian form. File names come in
// «», as the window's other Russian messages quote them.
constexpr std::pair<std::string_view, std::string_view> kRussian[] = {
    // Reading and writing files.
    {"cannot open '%1': %2", "не удалось открыть «%1»: %2"},
    {"cannot read '%1': %2", "не удалось прочитать «%1»: %2"},
    {"cannot read '%1': not a regular file", "не удалось прочитать «%1»: это не обычный файл"},
    {"cannot read '%1': the file holds more than %2 bytes",
     "не удалось прочитать «%1»: в файле больше %2 байт"},
    {"cannot write '%1': %2", "не удалось записать «%1»: %2"},
    {"cannot write '%1': not a regular file", "не удалось записать «%1»: это не обычный файл"},
    {"cannot replace '%1': %2", "не удалось заменить «%1»: %2"},
    {"cannot save '%1': %2", "не удалось сохранить «%1»: %2"},
    {"no window draws the image", "нет окна, которое нарисовало бы изображение"},
    {"a document is saved as a .frc file or, with its picture, as a .png image",
     "документ сохраняется в файл .frc или, вместе с изображением, в файл .png"},
    // A document file that ends too early.
    {"the data ends after %1, inside %2, which needs %3 from byte %4",
     "в данных только %1: %2 требует %3 начиная с байта %4"},
    {"%1 (%2)", "%1 (%2)"},
    {"a string's length", "длина строки"},
    {"a string's characters", "символы строки"},
    {"an integer", "целое число"},
    {"a number", "число"},
    {"field 1, the atom", "поле 1, атом"},
    {"field 2, the turn angle", "поле 2, угол"},
    {"field 3, the F string", "поле 3, F-строка"},
    {"field 4, the scale", "поле 4, масштаб"},
    {"field 5, the X string", "поле 5, X-строка"},
    {"field 6, the depth", "поле 6, глубина"},
    {"field 7, the Y string", "поле 7, Y-строка"},
    {"field 8, the start X", "поле 8, X0"},
    {"field 9, the start heading", "поле 9, начальный угол"},
    {"field 10, the start Y", "поле 10, Y0"},
    // The settings file.
    {"'%1': %2", "«%1»: %2"},
    {"line %1: %2", "строка %1: %2"},
    {"the file ends after %1 of 14 lines", "в файле только строк: %1 из 14"},
    {"'%1' is not a 32-bit integer", "«%1» — не 32-битное целое число"},
    {"'%1' is not a number", "«%1» — не число"},
    {"cannot write '%1': the text of line %2 holds a line end, and every value must stay on its "
     "own line",
     "не удалось записать «%1»: текст строки %2 содержит конец строки, а каждое значение должно "
     "стоять на своей строке"},
    // The BMP export.
    {"cannot export '%1': %2", "не удалось экспортировать «%1»: %2"},
    {"the picture area is %1 by %2 pixels: an image needs at least one pixel each way",
     "область картины — %1 на %2 пикселей, а изображению нужен хотя бы один пиксель по каждой "
     "оси"},
    {"a surface of %1 bits per pixel has no pixels",
     "у поверхности с %1 битами на пиксель нет пикселей"},
    {"an image of %1 by %2 pixels at %3 bits per pixel does not fit in a BMP file (over 4 GiB)",
     "изображение %1 на %2 пикселей по %3 бит на пиксель не помещается в файл BMP (больше 4 ГиБ)"},
    {"the bitmap's pixels could not be read", "не удалось прочитать пиксели изображения"},
    {"not enough memory for the image's %1 bytes of pixels",
     "не хватает памяти на %1 байт пикселей изображения"},
};

std::string_view Pattern(std::string_view english) {
    if (g_language.load() != MessageLanguage::Russian) {
        return english;
    }
    for (const auto& [key, russian] : kRussian) {
        if (key == english) {
            return russian;
        }
    }
    return english;
}

}  // namespace

void SetMessageLanguage(MessageLanguage language) {
    g_language.store(language);
}

MessageLanguage GetMessageLanguage() {
    return g_language.load();
}

std::string LocalizedMessage(std::string_view english,
                             std::initializer_list<std::string_view> arguments) {
    const std::string_view pattern = Pattern(english);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9' &&
            static_cast<std::size_t>(next - '1') < arguments.size()) {
            text += *(arguments.begin() + (next - '1'));
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string CountOfBytes(std::uint64_t count) {
    const std::string number = std::to_string(count);
    if (g_language.load() != MessageLanguage::Russian) {
        return number + (count == 1 ? " byte" : " bytes");
    }
    // "байт" after 1, 21 ... and after 5 to 20 (its singular and plural look alike), "байта"
    // after 2 to 4, 22 to 24 ..., but not after 12 to 14.
    const std::uint64_t lastTwo = count % 100;
    const std::uint64_t last = count % 10;
    const bool paucal = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    return number + (paucal ? " байта" : " байт");
}

}  // namespace zorvik
