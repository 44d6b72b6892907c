/*
 * Moves the process into a fresh folder tree by changing its environment variables and working
 * directory. The constructor makes the root, notes the user's configuration folders, and only then
 * redirects the variables; the destructor goes back and deletes the tree. Two function-level
 * statics hold the root and the noted folders, so free functions can report them without the
 * object.
 */
#include "PrivateUserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zorvik::test {
namespace {

std::vector<std::filesystem::path>& SavedUserConfigFolders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

std::filesystem::path& SavedRoot() {
    static std::filesystem::path root;
    return root;
}

// An unset or empty HOME falls back to the password database; without an entry there the path is
// empty.
std::filesystem::path UserHome() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr ? std::filesystem::path(entry->pw_dir) : std::filesystem::path();
}

std::filesystem::path MakeRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    pattern += "/zorvik-test-XXXXXX";
    // mkdtemp writes the unique name over the X's in pattern itself, which is why pattern is
    // returned.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a private folder for the test: " + pattern);
    }
    return pattern;
}

void Point(const char* variable, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    ::setenv(variable, folder.c_str(), 1);
}

}  // namespace

PrivateUserFolders::PrivateUserFolders()
    : m_previousDirectory(std::filesystem::current_path()), m_root(MakeRoot()) {
    SavedRoot() = m_root;
    // Must come before the Point calls, which overwrite the variables read here.
    std::vector<std::filesystem::path>& user = SavedUserConfigFolders();
    user.clear();
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config) {
        user.emplace_back(config);
    }
    if (const std::filesystem::path home = UserHome(); !home.empty()) {
        user.push_back(home / ".config");
    }
    Point("HOME", m_root / "home");
    Point("XDG_CONFIG_HOME", m_root / "config");
    Point("XDG_DATA_HOME", m_root / "data");
    Point("XDG_CACHE_HOME", m_root / "cache");
    Point("XDG_RUNTIME_DIR", m_root / "runtime");
    // Qt refuses a runtime folder that others can read.
    std::filesystem::permissions(m_root / "runtime", std::filesystem::perms::owner_all);
    Point("TMPDIR", m_root / "tmp");
    std::filesystem::create_directories(m_root / "work");
    std::filesystem::current_path(m_root / "work");
}

PrivateUserFolders::~PrivateUserFolders() {
    std::error_code ignored;
    // Leaves the tree before deleting it. Errors are ignored, as a destructor must not throw.
    std::filesystem::current_path(m_previousDirectory, ignored);
    std::filesystem::remove_all(m_root, ignored);
    // The noted configuration folders are kept, and the environment variables stay as set.
    SavedRoot().clear();
}

std::filesystem::path PrivateRoot() {
    return SavedRoot();
}

std::vector<std::filesystem::path> UserConfigFolders() {
    return SavedUserConfigFolders();
}

}  // namespace zorvik::test
