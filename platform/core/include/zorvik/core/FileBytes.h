#pragma once

#include <string>

namespace zorvik {

// Reads a file whole. False with a message naming the file and the system's reason when it
// cannot be opened ("cannot open") or read to its end ("cannot read", a folder for example).
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);

}  // namespace zorvik
