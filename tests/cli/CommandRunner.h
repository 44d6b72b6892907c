#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FileBytes.h"

// In a child just forked: replaces it with zorvik-render and the given arguments (no shell),
// or ends it with the status 127 of a command that cannot be run.
[[noreturn]] inline void ExecRender(const std::vector<std::string>& args) {
    std::string program = ZORVIK_RENDER_PATH;
    std::vector<std::string> copies = args;
    std::vector<char*> argv{program.data()};
    for (std::string& a : copies) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// The child's exit status, or -1 when a signal ended it.
inline int WaitForExit(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs zorvik-render with the given arguments (no shell: the arguments go to the program as
// they are), in workingDirectory when one is given, with `input` on standard input when one is
// given, and collects its exit status, standard output and standard error.
struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline CommandResult RunRender(const std::vector<std::string>& args,
                               const std::filesystem::path& workingDirectory = {},
                               const std::optional<std::string>& input = std::nullopt) {
    namespace fs = std::filesystem;
    static int counter = 0;
    fs::path dir = fs::path(ZORVIK_TEST_TMP) / ("run" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path outPath = dir / ("out" + std::to_string(counter));
    fs::path errPath = dir / ("err" + std::to_string(counter));
    fs::path inPath = dir / ("in" + std::to_string(counter++));
    if (input) {
        std::ofstream(inPath, std::ios::binary) << *input;
    }

    pid_t child = fork();
    if (child == 0) {
        std::FILE* out = std::freopen(outPath.c_str(), "wb", stdout);
        std::FILE* err = std::freopen(errPath.c_str(), "wb", stderr);
        if (!out || !err || (input && !std::freopen(inPath.c_str(), "rb", stdin)) ||
            (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)) {
            _exit(127);
        }
        ExecRender(args);
    }
    CommandResult result;
    result.status = WaitForExit(child);
    result.out = ReadBytes(outPath);
    result.err = ReadBytes(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    fs::remove(inPath);
    return result;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}
