#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "FileBytes.h"

// A folder of its own for one test, removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        m_path = std::filesystem::path(ZORVIK_TEST_TMP) /
                 ("t" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
