#include <gtest/gtest.h>

#include <QApplication>

#include "PrivateUserFolders.h"

// The main of every Qt test program. The tests run on the offscreen platform (ctest sets it,
// and so does this main when the test list is read at build time), each process with its own
// home, configuration, data and cache folders, made before Qt reads where they are.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    zorvik::test::PrivateUserFolders folders;
    int status = 0;
    {
        QApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
