#pragma once

#include <filesystem>
#include <string>

// The whole content of a file as bytes (empty when it cannot be read), and a file written with
// exactly these bytes.
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Every entry of the folder, so a test can see that no temporary file was left behind.
int EntryCount(const std::filesystem::path& folder);
