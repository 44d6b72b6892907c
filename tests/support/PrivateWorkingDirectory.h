#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

// The program reads and writes fract.ini in its working directory. ctest runs the tests of one
// executable as parallel processes in the same folder, so each process moves into a folder of
// its own, removed again when the process ends; no test then sees another's settings file.
class PrivateWorkingDirectory {
public:
    PrivateWorkingDirectory() {
        m_previous = std::filesystem::current_path();
        m_path = m_previous / ("run-" + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        std::filesystem::create_directories(m_path);
        std::filesystem::current_path(m_path);
    }
    ~PrivateWorkingDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    PrivateWorkingDirectory(const PrivateWorkingDirectory&) = delete;
    PrivateWorkingDirectory& operator=(const PrivateWorkingDirectory&) = delete;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};
