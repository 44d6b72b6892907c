#include <gtest/gtest.h>

#include <QCoreApplication>

// The draw jobs tell of their end through the event loop.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
