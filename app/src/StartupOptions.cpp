#include "zorvik/app/StartupOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "zorvik/core/TextExcerpt.h"
#include "zorvik/core/Version.h"

#ifdef ZORVIK_HAVE_X11
// Last: the X11 headers define macros (None, Bool, Status) that clash with other names.
#include <X11/Xlib.h>
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitNoDisplay = 1;
constexpr int kExitUsage = 2;

// The options that QApplication reads itself (its own, its GUI's and X11's), with one dash or
// two, and whether they take a value ("-style fusion" or "-style=fusion").
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
    {"title", true},
    {"name", true},
    {"font", true},
    {"fn", true},
    {"background", true},
    {"bg", true},
    {"foreground", true},
    {"fg", true},
    {"button", true},
    {"btn", true},
    {"visual", true},
    {"ncols", true},
    {"cmap", false},
    {"im", true},
    {"inputstyle", true},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
    {"testability", false},
    {"qmljsdebugger", true},
};

// The whole window is Russian, so its command line speaks Russian too.
const char kHelpText[] =
    "Использование: zorvik [ПАРАМЕТР]... [ФАЙЛ]\n"
    "Zorvik рисует плоские фракталы, заданные L-системами, в окне.\n"
    "Без файла показывается картина из fract.ini в рабочей папке (если он есть)\n"
    "или встроенная снежинка; с файлом — картина этого документа.\n"
    "\n"
    "  ФАЙЛ           открыть этот документ: картину .frc, изображение .png,\n"
    "                 записанное экспортом программы, текст L-систем .lsys\n"
    "                 или сборник .l\n"
    "  -h, --help     показать эту справку и выйти\n"
    "  -v, --version  показать версию и выйти\n"
    "  --             дальше только документы\n"
    "\n"
    "Параметры самой Qt (-platform, -display, -style, -geometry и другие) передаются ей.\n"
    "Открывается один документ: об остальных сообщает строка состояния.\n"
    "\n"
    "Окну нужен графический дисплей (X11 или Wayland). Без дисплея картины\n"
    "рисует и сохраняет zorvik-render (см. zorvik-render --help).\n";

// The program's own options, as the help above names them.
const StartupOption kOwnOptions[] = {
    {"--help", "-h", false},
    {"--version", "-v", false},
};

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

std::vector<StartupOption> StartupOptionTable() {
    std::vector<StartupOption> table(std::begin(kOwnOptions), std::end(kOwnOptions));
    for (const QtOption& option : kQtOptions) {
        // Qt takes them with one dash or two; its own documentation writes one.
        table.push_back({std::string("-") + option.name, "", option.takesValue});
    }
    return table;
}

std::optional<std::string> FindUnknownOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            return std::nullopt;  // every argument after it is a document
        }
        if (argument.size() < 2 || argument[0] != '-') {
            if (argument == "-") {
                return argument;  // standard input is no document of the window's
            }
            continue;
        }
        std::string name = argument.substr(argument.rfind("--", 0) == 0 ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool inlineValue = equals != std::string::npos;
        name = name.substr(0, equals);
        if (name == "h" || name == "help" || name == "v" || name == "version") {
            continue;
        }
        const QtOption* known = nullptr;
        for (const QtOption& option : kQtOptions) {
            if (name == option.name) {
                known = &option;
            }
        }
        if (!known) {
            return argument;
        }
        if (known->takesValue && !inlineValue) {
            ++i;  // the value, whatever it looks like
        }
    }
    return std::nullopt;
}

bool HasDisplay(int argc, char** argv) {
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) {
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return false;
}

// Qt aborts in its platform plugin when the X server that DISPLAY names cannot be reached.
// Where Qt will take X11 (DISPLAY alone, no other platform asked for), the display is tried
// first, so that the user gets one line instead of an abort.
static bool X11DisplayReachable(int argc, char** argv) {
#ifdef ZORVIK_HAVE_X11
    if (!IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) {
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    XCloseDisplay(display);
#else
    (void)argc;
    (void)argv;
#endif
    return true;
}

std::optional<int> HandleStartupOptions(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    QCommandLineParser parser;
    // "-platform offscreen" stays one unknown option for Qt to take, not six letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("показать справку"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("показать версию"));
    parser.addOption(help);
    parser.addOption(version);
    // Unknown options are Qt's own (-platform, -style, -geometry ...): QApplication reads
    // them, so a parse error here is no error of the program's.
    (void)parser.parse(arguments);
    if (parser.isSet(help)) {
        std::fputs(kHelpText, stdout);
        return kExitOk;
    }
    if (parser.isSet(version)) {
        std::printf("zorvik %s\n", zorvik::kVersion);
        return kExitOk;
    }
    if (std::optional<std::string> unknown = FindUnknownOption(argc, argv)) {
        // The option as typed, with nothing in it that would drive the terminal.
        std::fprintf(stderr, "zorvik: неизвестный параметр «%s» (см. zorvik --help)\n",
                     zorvik::TerminalText(*unknown).c_str());
        return kExitUsage;
    }
    if (!HasDisplay(argc, argv)) {
        std::fputs(
            "zorvik: окну программы нужен графический дисплей, а DISPLAY и WAYLAND_DISPLAY не "
            "заданы (без окна рисует zorvik-render)\n",
            stderr);
        return kExitNoDisplay;
    }
    if (!X11DisplayReachable(argc, argv)) {
        std::fprintf(
            stderr,
            "zorvik: не удаётся подключиться к графическому дисплею «%s» (без окна "
            "рисует zorvik-render)\n",
            zorvik::TerminalText(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "").c_str());
        return kExitNoDisplay;
    }
    return std::nullopt;
}
