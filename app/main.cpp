#include <QApplication>

#include "zorvik/app/CZorvikApp.h"
#include "zorvik/app/StartupOptions.h"
#include "zorvik/core/InterruptCleanup.h"
#include "zorvik/engine/MemoryReserve.h"

// The one application object, made before the program's main routine runs.
static CZorvikApp theApp;

int main(int argc, char** argv) {
    // --help, --version and a missing display are answered before Qt looks for a display.
    if (std::optional<int> status = HandleStartupOptions(argc, argv)) {
        return *status;
    }
    // A save or an export stopped by Ctrl+C or a SIGTERM leaves no temporary file behind.
    zorvik::InstallInterruptCleanup("zorvik");
    // A draw whose numbers take the last of the memory stops at the memory bound instead of
    // ending the program with the document unsaved.
    zorvik::engine::HoldMemoryReserve();
    QApplication application(argc, argv);
    return theApp.Run();
}
