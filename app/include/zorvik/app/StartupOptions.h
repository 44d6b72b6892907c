#pragma once

#include <optional>
#include <string>
#include <vector>

// What the program does before it opens a window: --help and --version are answered on
// standard output, and a session without a display is told so in one line on standard error
// (Qt would otherwise abort in its platform plugin). Runs before the QApplication exists, so
// it needs no display itself.
//
// Returns the exit status when the program is to end here, nothing when it goes on to its
// window. The other arguments (the document, Qt's own options such as -platform) are left to
// the application.
std::optional<int> HandleStartupOptions(int argc, char** argv);

// The first argument that is an option neither of the program's (--help, --version) nor of
// Qt's own (-platform, -display, -style ...), which is a usage error: nothing when there is
// none. After "--" every argument is a document.
std::optional<std::string> FindUnknownOption(int argc, char** argv);

// Whether this process has somewhere to show a window: an X11 or Wayland display, or a Qt
// platform chosen explicitly (QT_QPA_PLATFORM or -platform, as the tests do with offscreen).
bool HasDisplay(int argc, char** argv);

// One word of the window's command line: the program's own options (--help, --version) and
// Qt's that it passes on (-platform, -style ...), whether it takes a value. The shell's
// completion of zorvik is written from this table (zorvik-write-completion).
struct StartupOption {
    std::string name;   // "--help", "-platform"
    std::string alias;  // "-h", or empty
    bool takesValue = false;
};
std::vector<StartupOption> StartupOptionTable();
