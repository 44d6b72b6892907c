#include <unistd.h>

#include <QFileDialog>
#include <QStandardPaths>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "AppFixture.h"
#include "PrivateUserFolders.h"
#include "zorvik/resources/resource.h"

namespace {

namespace fs = std::filesystem;

// The files under the folders whose bytes contain text. Other programs of the user may write
// there while the test runs, so the test looks for what only this process can have written:
// names inside its own private folder.
std::vector<std::string> FilesMentioning(const std::vector<fs::path>& folders,
                                         const std::string& text) {
    constexpr std::uintmax_t kLargestSettingsFile = 1024 * 1024;
    std::vector<std::string> found;
    for (const fs::path& folder : folders) {
        std::error_code error;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                            error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            std::error_code ignored;
            if (it->is_regular_file(ignored) && it->file_size(ignored) <= kLargestSettingsFile &&
                ReadBytes(it->path()).find(text) != std::string::npos) {
                found.push_back(it->path().string());
            }
        }
    }
    return found;
}

}  // namespace

// The program keeps its recent-file list in the user's configuration folder and Qt's file
// dialog its history beside it. A test run must leave the user's own folder as it was: the
// settings go to the private folder of the test process.
TEST_F(AppFixture, ATestRunWritesNoSettingsIntoTheUsersConfigFolder) {
    const std::vector<fs::path> userFolders = zorvik::test::UserConfigFolders();
    const std::string privateRoot = zorvik::test::PrivateRoot().string();
    ASSERT_FALSE(userFolders.empty());
    ASSERT_FALSE(privateRoot.empty());
    const fs::path privateConfig =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();

    // A file opened through the file dialog: its name goes into the recent-file list and its
    // folder into the dialog's history, both inside the private folder.
    const std::string picture = WorkPath("recent-" + std::to_string(::getpid()) + ".frc");
    ASSERT_EQ(picture.rfind(privateRoot, 0), 0u) << picture;
    WriteBytes(picture, FrcBytes(CLSystem()));
    ASSERT_TRUE(Start());
    WhenModal([picture](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        zorvik::test::TypeFileName(dialog, picture);
    });
    Action(ID_FILE_OPEN)->trigger();
    ASSERT_EQ(m_app->GetRecentFiles().front(), picture);
    m_app->ExitInstance();
    m_app.reset();

    EXPECT_EQ(
        FilesMentioning({privateConfig}, picture),
        std::vector<std::string>{
            (privateConfig / "Local AppWizard-Generated Applications" / "Zorvik.conf").string()})
        << "the recent-file list was not written to the private configuration folder";
    EXPECT_EQ(FilesMentioning(userFolders, privateRoot), std::vector<std::string>{})
        << "the test wrote into the user's configuration";
}
