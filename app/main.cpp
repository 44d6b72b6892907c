#include <QApplication>

#include "zorvik/app/CZorvikApp.h"

// The one application object, made before the program's main routine runs.
static CZorvikApp theApp;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return theApp.Run();
}
