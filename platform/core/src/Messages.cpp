/*
 * Turns an English message pattern into the text shown to the user, in English or Russian. The
 * English pattern itself is the key: LocalizedMessage looks up its Russian form in a constant
 * table when the language is Russian, then puts the arguments in place of the markers %1 to %9. A
 * pattern without an entry comes out in English, so a missing translation costs the language and
 * not the message. The language is one atomic value for the whole process, read afresh at each
 * lookup. Counts of bytes take a path of their own, because the Russian noun depends on the
 * number.
 */
#include "zorvik/core/Messages.h"

#include <atomic>
#include <utility>

namespace zorvik {

namespace {

// Atomic so that one thread may switch the language while others make messages, and so that code
// in a signal handler can read it: OnInterrupt picks its fixed texts by this value. A mutex in its
// place could deadlock a handler that interrupts the thread holding it. The initial value is a
// constant, so a message made before the first call of SetMessageLanguage is in English, even
// during static initialization.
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
    // Saving text documents.
    {"a document is saved as a .lsys text, a .frc file or, with its picture, as a .png image",
     "документ сохраняется как текст .lsys, в файл .frc или, вместе с изображением, в файл .png"},
    {"only a picture of the F, X and Y grammar is saved as %1; this system is saved as .lsys, "
     "and its image is written by \"Export image...\"",
     "как %1 сохраняется только изображение грамматики F, X и Y; эта система сохраняется как "
     ".lsys, а её изображение записывает «Экспорт изображения...»"},
    {"a .l collection is only read; the document is saved as .lsys",
     "коллекция .l только читается; документ сохраняется как .lsys"},
    {"the text has an error at line %1: mend it first",
     "в тексте ошибка в строке %1: сначала исправьте её"},
    {"the text has no system", "в тексте нет ни одной системы"},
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
    {"cannot open '%1': L-system text documents (.lsys, .l) cannot be read yet",
     "не удалось открыть «%1»: текстовые документы L-систем (.lsys, .l) пока не читаются"},
    {"cannot read standard input: %1", "не удалось прочитать стандартный ввод: %1"},
    {"not enough memory to read '%1'", "не хватает памяти, чтобы прочитать «%1»"},
    {"not enough memory", "не хватает памяти"},
    {"not enough memory to read standard input",
     "не хватает памяти, чтобы прочитать стандартный ввод"},
    {"cannot read standard input: it holds more than %1 bytes",
     "не удалось прочитать стандартный ввод: в нём больше %1 байт"},
    // A document in a PNG file.
    {"it is not a PNG file", "это не файл PNG"},
    {"the PNG file is damaged (it ends inside a chunk)",
     "файл PNG повреждён (он обрывается внутри блока)"},
    {"the PNG file is damaged (chunk %1 is longer than the file)",
     "файл PNG повреждён (блок %1 длиннее файла)"},
    {"the PNG file is damaged (the checksum of chunk %1 does not match)",
     "файл PNG повреждён (контрольная сумма блока %1 не сходится)"},
    {"the picture's description in the file is damaged: %1",
     "описание фрактала в файле повреждено: %1"},
    {"it is a PNG image that Zorvik did not write: it holds no description of a picture",
     "это изображение PNG, записанное не программой Zorvik: в нём нет описания фрактала"},
    // The text systems of the engine (compiling, measuring, drawing).
    {"parametric modules '(' come with version 2 of the format",
     "параметрические модули «(» появятся в версии 2 формата"},
    {"the frc dialect is drawn as a .frc picture", "диалект frc рисуется как картина .frc"},
    {"the angle and the heading must be finite numbers",
     "угол и начальное направление должны быть конечными числами"},
    {"the depth must be a whole number from 0", "глубина должна быть целым числом от 0"},
    {"the depth %1 is past the limit of %2", "глубина %1 больше предела %2"},
    {"the angle of a fractint system is a whole number from 3 to 50",
     "угол системы fractint — целое число от 3 до 50"},
    {"ignore: is not allowed in the fractint dialect",
     "ignore: в диалекте fractint не допускается"},
    {"the command '%1' cannot be in draw: or move:",
     "команда «%1» не может стоять в draw: или move:"},
    {"the symbol '%1' is in both draw: and move:", "символ «%1» стоит и в draw:, и в move:"},
    {"contexts are not allowed in the fractint dialect",
     "контексты в диалекте fractint не допускаются"},
    {"probabilities are not allowed in the fractint dialect",
     "вероятности в диалекте fractint не допускаются"},
    {"the command '%1' cannot have a rule", "у команды «%1» не может быть правила"},
    {"a context-sensitive rule cannot have a probability",
     "у контекстного правила не может быть вероятности"},
    {"a probability is a number from 0 to 1", "вероятность — число от 0 до 1"},
    {"the rules of '%1' mix rules with and without a probability",
     "среди правил «%1» есть правила и с вероятностью, и без неё"},
    {"'%1' has a second rule without a probability", "у «%1» второе правило без вероятности"},
    {"the probabilities of '%1' add up to %2, not 1", "вероятности «%1» в сумме дают %2, а не 1"},
    {"not enough memory to compile the system", "не хватает памяти, чтобы скомпилировать систему"},
    {"not enough memory to expand this system", "не хватает памяти, чтобы развернуть систему"},
    {"not enough memory for the word of this system", "не хватает памяти на слово этой системы"},
    {"the picture reaches past 10^301 steps, too far for a view to hold",
     "рисунок уходит дальше 10^301 шагов: такой вид не удержать"},
    {"the view's width must be a positive number of steps",
     "ширина вида должна быть положительным числом шагов"},
    {"the word of this context-sensitive system passes %1 symbols at depth %2",
     "слово этой контекстной системы на глубине %2 длиннее %1 символов"},
    // A draw that stops.
    {"the picture cannot be drawn within the engine's memory bound of %1 MiB",
     "картину нельзя нарисовать целиком в пределах памяти движка (%1 МиБ)"},
    {"%1 cannot be drawn within the engine's memory bound of %2 MiB",
     "%1: картину нельзя нарисовать целиком в пределах памяти движка (%2 МиБ)"},
    {"%1, line %2, column %3: %4", "%1, строка %2, столбец %3: %4"},
    // The image exports.
    {"the page leaves no room inside its margins", "на странице не остаётся места внутри полей"},
    {"the PNG writer could not be set up", "не удалось подготовить запись PNG"},
    {"the PNG writer failed: %1", "запись PNG не удалась: %1"},
    {"not enough memory for an image of %1 by %2 pixels",
     "не хватает памяти на изображение %1 на %2 пикселей"},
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
    {"'%1' is none of the document formats (.frc, .png, .lsys, .l)",
     "«%1» не относится ни к одному из форматов документа (.frc, .png, .lsys, .l)"},
    // Text documents: the .lsys and .l readers.
    {"'%1', line %2, column %3: %4", "«%1», строка %2, столбец %3: %4"},
    {"the text is not UTF-8 here (save the file as UTF-8)",
     "здесь текст не в UTF-8 (сохраните файл в UTF-8)"},
    {"a line ends with CR alone; lines end with LF or CR LF",
     "строка кончается одним CR; строки кончаются LF или CR LF"},
    {"a control character (code %1) cannot stand in the text",
     "управляющий символ (код %1) не может стоять в тексте"},
    {"the string that starts here is not closed with '\"'",
     "строка, которая начинается здесь, не закрыта знаком «\"»"},
    {"in the frc dialect a string is written in double quotes",
     "в диалекте frc строка пишется в двойных кавычках"},
    {"in a string of the frc dialect a character outside ASCII is written \\xHH",
     "в строке диалекта frc символ вне ASCII пишется как \\xHH"},
    {"a '\"' inside a string is written \\\"", "знак «\"» внутри строки пишется как \\\""},
    {"a backslash in a string is \\\\, \\\" or \\xHH",
     "обратная косая черта в строке — это \\\\, \\\" или \\xHH"},
    {"'(' starts a parametric module, which comes with version 2 of the format",
     "«(» начинает параметрический модуль, а они появятся в версии 2 формата"},
    {"':' cannot be a symbol", "«:» не может быть символом"},
    {"the rule has no predecessor before '->'", "у правила нет предшественника перед «->»"},
    {"a line that is not a key line is a rule, and a rule starts with a symbol",
     "строка, которая не задаёт ключ, — это правило, а правило начинается с символа"},
    {"a predecessor symbol follows the '<' of a left context",
     "после «<» левого контекста идёт символ-предшественник"},
    {"a symbol follows the '>' of a right context", "после «>» правого контекста идёт символ"},
    {"the rule needs '->' after its predecessor",
     "после предшественника правила нужна стрелка «->»"},
    {"a probability is a decimal from 0 to 1, such as 0.33",
     "вероятность — десятичная дробь от 0 до 1, например 0.33"},
    {"'%1' is not a 32-bit whole number", "«%1» — не 32-битное целое число"},
    {"'%1' is a command of the %2 dialect and cannot be given to %3",
     "«%1» — команда диалекта %2, её нельзя указать в %3"},
    {"the dialect is abop, fractint or frc, not '%1'",
     "диалект — abop, fractint или frc, а не «%1»"},
    {"the system '%1' has no %2 line", "в системе «%1» нет строки %2"},
    {"%1 has no meaning in the %2 dialect", "%1 не имеет смысла в диалекте %2"},
    {"the axiom is empty: the system would draw nothing",
     "аксиома пуста: система ничего бы не нарисовала"},
    {"'%1' is not a number", "«%1» — не число"},
    {"in the fractint dialect the angle is the whole number of turns in a circle, from 3 to 50, "
     "not '%1'",
     "в диалекте fractint угол — целое число поворотов на полный круг, от 3 до 50, а не «%1»"},
    {"'%1': a decimal is written with '.', not ','",
     "«%1»: десятичная дробь пишется с «.», а не с «,»"},
    {"'%1' is not a number of degrees", "«%1» — не число градусов"},
    {"the depth is a whole number from 0 to 2147483647, not '%1'",
     "глубина — целое число от 0 до 2147483647, а не «%1»"},
    {"'%1' is in both draw: and move:", "«%1» указан и в draw:, и в move:"},
    {"the seed is a whole number from 0 to 4294967295, not '%1'",
     "зерно — целое число от 0 до 4294967295, а не «%1»"},
    {"the view is three numbers, the centre's x and y and a width above 0, in steps",
     "вид — три числа в шагах: x и y центра и ширина больше 0"},
    {"the start is two whole numbers, x and y", "начало — два целых числа, x и y"},
    {"a rule with a context cannot have a probability",
     "у правила с контекстом не может быть вероятности"},
    {"'%1' has several rules without a context: each of them needs a probability, or only one may "
     "stay",
     "у «%1» несколько правил без контекста: каждому нужна вероятность, или должно остаться одно"},
    {"the probabilities of the rules of '%1' add up to %2, not 1",
     "вероятности правил «%1» дают в сумме %2, а не 1"},
    {"the fractint dialect has no contexts", "в диалекте fractint нет контекстов"},
    {"the fractint dialect has no probabilities", "в диалекте fractint нет вероятностей"},
    {"'%1' is a command of the fractint dialect that cannot have a rule",
     "«%1» — команда диалекта fractint, у неё не может быть правила"},
    {"the frc dialect has neither contexts nor probabilities",
     "в диалекте frc нет ни контекстов, ни вероятностей"},
    {"the frc dialect has rules for F, X and Y only",
     "в диалекте frc правила есть только у F, X и Y"},
    {"a second rule for '%1'", "второе правило для «%1»"},
    {"the file has no 'lsys 1' line: it is not an L-system text document",
     "в файле нет строки «lsys 1»: это не текстовый документ L-системы"},
    {"#define comes with version 2 of the format", "#define появится в версии 2 формата"},
    {"an L-system text document begins with the line 'lsys 1'",
     "текстовый документ L-системы начинается строкой «lsys 1»"},
    {"'lsys' is followed by the format's version, a whole number",
     "после «lsys» идёт версия формата, целое число"},
    {"the file is written in version %1 of the format; this program reads version 1",
     "файл записан в версии %1 формата, а программа читает версию 1"},
    {"%1 is given twice (first on line %2)", "%1 указан дважды (впервые в строке %2)"},
    {"dialect: comes before the system's first rule",
     "dialect: должен стоять до первого правила системы"},
    {"a name has 1 to 64 characters", "в имени от 1 до 64 символов"},
    {"the name '%1' is taken by the system of line %2",
     "имя «%1» уже занято системой из строки %2"},
    {"this rule stands before the first name: and belongs to no system",
     "это правило стоит до первого name: и не принадлежит ни одной системе"},
    {"'%1' cannot stand in a symbol of an L-system text document",
     "«%1» не может быть символом текстового документа L-системы"},
    {"the entry '%1' has no closing '}'", "у записи «%1» нет закрывающей «}»"},
    {"the collection has no entry 'Name { ... }'", "в коллекции нет ни одной записи «Имя { ... }»"},
    {"Angle is followed by a whole number from 3 to 50", "после Angle идёт целое число от 3 до 50"},
    {"'%1' is neither Angle, Axiom nor a rule of one symbol",
     "«%1» — не Angle, не Axiom и не правило одного символа"},
    {"'%1' is not a key of the format", "«%1» — не ключ формата"},
    {"the document has no system %1", "в документе нет системы %1"},
    // `.l` collections: entries left out.
    {"'%1', line %2, column %3: the entry '%4' is left out: %5",
     "«%1», строка %2, столбец %3: запись «%4» пропущена: %5"},
    {"left out (line %1, column %2: %3):", "пропущено (строка %1, столбец %2: %3):"},
    {"the entry '%1' has no %2 line", "в записи «%1» нет строки %2"},
    // The PNG's picture text re-saved compressed by another tool.
    {"the PNG file is damaged (the text of chunk %1 does not inflate)",
     "файл PNG повреждён (текст блока %1 не распаковывается)"},
};

// Chooses the pattern to fill in, by the language of this moment. The result is a view and not a
// copy: either of a string literal in kRussian, which lives as long as the program, or of the
// caller's own text, which must then outlive the view. LocalizedMessage uses the view only until
// it returns, so a pattern held in a temporary string is fine there.
std::string_view Pattern(std::string_view english) {
    // The test is for "not Russian" and not for "English": with any other language value the
    // patterns are used as written and the table is not searched.
    if (g_language.load() != MessageLanguage::Russian) {
        return english;
    }
    // A linear search, so the table needs no sorting and a new entry can go beside related ones.
    // The first match wins: a later entry with the same key has no effect, and a change to a
    // translation must be made in the earliest one.
    for (const auto& [key, russian] : kRussian) {
        // The match is exact, byte for byte. A changed quote, blank or number in a caller's
        // pattern no longer finds its entry, so the call and the key must be edited together. The
        // markers belong to the key as well: a text whose %1 is already filled in matches nothing
        // here.
        if (key == english) {
            // The Russian form may put the markers in another order: "passes %1 symbols at depth
            // %2" becomes a sentence that names %2 before %1. It must keep their numbers, since
            // arguments are matched by number and not by position.
            return russian;
        }
    }
    // Nothing reports the miss. A pattern added without its Russian entry shows up only as an
    // English sentence among Russian ones.
    return english;
}

}  // namespace

// The setting belongs to the process and not to a thread, so it also changes the messages that
// other threads make from now on. Strings already made stay as they are. A text composed from
// several calls can come out in two languages if the switch falls between them, so the language is
// best set before messages are made.
void SetMessageLanguage(MessageLanguage language) {
    g_language.store(language);
}

// Lets code with fixed texts of its own follow the language. OnInterrupt calls it inside a signal
// handler, where LocalizedMessage is no option because it builds a std::string and may allocate.
// Whatever is added here must therefore be allowed in a signal handler: no allocation, no lock, no
// stream.
MessageLanguage GetMessageLanguage() {
    return g_language.load();
}

// Fills the pattern in one pass from left to right. The text of an argument is not scanned for
// markers, so a file named "%2" is shown as "%2" and does not pull in the second argument. In
// English, "cannot open '%1': %2" with "a.frc" and "No such file or directory" gives "cannot open
// 'a.frc': No such file or directory". The arguments are views and must live until the call
// returns; temporaries written inside the call's braces do.
std::string LocalizedMessage(std::string_view english,
                             std::initializer_list<std::string_view> arguments) {
    // The pattern is chosen once, so a switch of language during the loop cannot mix two languages
    // in one sentence. Only the pattern is looked up. An argument goes in as given: a phrase such
    // as "an integer", which has an entry of its own, appears in Russian only if the caller has
    // passed it through this function first.
    const std::string_view pattern = Pattern(english);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The '\0' stands for the character after the last one. A '%' that ends the pattern then
        // fails the digit test below and is kept as text, and nothing is read past the end of the
        // view, which need not be zero-terminated.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A marker is a '%', one digit from 1 to 9, and an argument with that number. "%12" is
        // argument 1 followed by "2", and '%%' is no escape: "%%1" gives a '%' and then argument
        // 1. The digit is tested first, so next - '1' lies between 0 and 8 and the cast to an
        // unsigned type cannot wrap. With two arguments "%3" fails, as 2 < 2 is false, and stays
        // visible in the text.
        if (pattern[i] == '%' && next >= '1' && next <= '9' &&
            static_cast<std::size_t>(next - '1') < arguments.size()) {
            // %1 is element 0. An initializer_list has no operator[], hence the pointer
            // arithmetic, which the size test above keeps inside the list. A marker that occurs
            // twice gets its argument twice; an argument that no marker names is left out without
            // notice.
            text += *(arguments.begin() + (next - '1'));
            // Skips the digit, while the loop's own step skips the '%'. Without this the digit
            // would follow the argument, as in "a.frc1".
            ++i;
        } else {
            // Copying single bytes keeps UTF-8 text whole: '%' and the digits are ASCII, and no
            // byte of a multi-byte character has an ASCII value, so a Russian letter cannot be
            // taken for a marker.
            text += pattern[i];
        }
    }
    return text;
}

// Joins a count and its noun outside the pattern table, because a table entry has one fixed
// wording while the noun here changes with the number. The result is finished text in the current
// language, with the digits ungrouped, and can be passed to LocalizedMessage as an argument.
std::string CountOfBytes(std::uint64_t count) {
    const std::string number = std::to_string(count);
    if (g_language.load() != MessageLanguage::Russian) {
        // English looks at the whole number: 1 gives "1 byte", while 0 and 21 give "0 bytes" and
        // "21 bytes".
        return number + (count == 1 ? " byte" : " bytes");
    }
    // "байт" after 1, 21 ... and after 5 to 20 (its singular and plural look alike), "байта"
    // after 2 to 4, 22 to 24 ..., but not after 12 to 14.
    const std::uint64_t lastTwo = count % 100;
    // The last digit alone cannot decide: 2 and 12 both end in 2 but take different forms, which
    // is why the last two digits are kept as well. Higher digits do not matter, so 1012 goes the
    // way of 12 and 1022 the way of 22.
    const std::uint64_t last = count % 10;
    // For 3, lastTwo is 3, below 12, so the result is "3 байта". For 13 and 113 it is 13, inside
    // the excepted range, which gives "13 байт" and "113 байт". For 122 it is 22, above 14, so
    // "122 байта". 0 fails on its last digit and gives "0 байт". 11 and 15 to 19 need no exception
    // of their own, since their last digits already fail the first test.
    const bool paucal = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    return number + (paucal ? " байта" : " байт");
}

}  // namespace zorvik
