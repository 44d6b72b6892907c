#include "zorvik/app/StartupOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zorvik/core/Version.h"

#ifdef ZORVIK_HAVE_X11
// Last: the X11 headers define macros (None, Bool, Status) that clash with other names.
#include <X11/Xlib.h>
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitNoDisplay = 1;

// The whole window is Russian, so its command line speaks Russian too.
const char kHelpText[] =
    "Использование: zorvik [ПАРАМЕТР]... [ФАЙЛ.frc]\n"
    "Zorvik рисует плоские фракталы, заданные L-системами, в окне.\n"
    "Без файла показывается картина из fract.ini в рабочей папке (если он есть)\n"
    "или встроенная снежинка; с файлом — картина этого документа.\n"
    "\n"
    "  ФАЙЛ.frc       открыть этот документ\n"
    "  -h, --help     показать эту справку и выйти\n"
    "  -v, --version  показать версию и выйти\n"
    "\n"
    "Окну нужен графический дисплей (X11 или Wayland). Без дисплея картины\n"
    "рисует и сохраняет zorvik-render (см. zorvik-render --help).\n";

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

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
    if (!HasDisplay(argc, argv)) {
        std::fputs(
            "zorvik: окну программы нужен графический дисплей, а DISPLAY и WAYLAND_DISPLAY не "
            "заданы (без окна рисует zorvik-render)\n",
            stderr);
        return kExitNoDisplay;
    }
    if (!X11DisplayReachable(argc, argv)) {
        std::fprintf(stderr,
                     "zorvik: не удаётся подключиться к графическому дисплею «%s» (без окна "
                     "рисует zorvik-render)\n",
                     std::getenv("DISPLAY"));
        return kExitNoDisplay;
    }
    return std::nullopt;
}
