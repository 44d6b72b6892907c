#pragma once

#include <filesystem>
#include <vector>

namespace zorvik::test {

// Gives the test process a home of its own: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME, XDG_RUNTIME_DIR and TMPDIR point into one new folder under the system's
// temporary folder, which is also the working directory (the program reads fract.ini from
// there). Settings, the file dialog's history and every temporary file of the tests then land
// there, never in the user's own folders, and the folder is removed with the object. Made
// before the QApplication, so that Qt reads the new variables.
class PrivateUserFolders {
public:
    PrivateUserFolders();
    ~PrivateUserFolders();
    PrivateUserFolders(const PrivateUserFolders&) = delete;
    PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_previousDirectory;
    std::filesystem::path m_root;
};

// The root of this process's private folders, empty before they are made.
std::filesystem::path PrivateRoot();

// The user's configuration folders as they were before the private folders replaced them:
// $XDG_CONFIG_HOME where it was set, and $HOME/.config.
std::vector<std::filesystem::path> UserConfigFolders();

}  // namespace zorvik::test
