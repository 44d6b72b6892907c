#include <gtest/gtest.h>

#include <QApplication>

#include "zorvik/resources/ZorvikResources.h"

namespace {

// The dialogs are tested without the application that registers the resources at start-up:
// the string table holds the property sheet's caption, and message boxes carry the program's
// name.
class DialogResources : public ::testing::Environment {
public:
    void SetUp() override {
        QApplication::setApplicationDisplayName(QStringLiteral("Zorvik"));
        RegisterZorvikResources();
    }
};

[[maybe_unused]] ::testing::Environment* const kDialogResources =
    ::testing::AddGlobalTestEnvironment(new DialogResources);

}  // namespace
