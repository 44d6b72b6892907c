#include <gtest/gtest.h>

#include <QApplication>

#include "zorvik/resources/ZorvikResources.h"

int main(int argc, char** argv) {
    // ctest sets the platform through the test's environment; the test discovery at build time
    // runs this program without it.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zorvik"));
    RegisterZorvikResources();  // the string table holds the sheet's caption
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
