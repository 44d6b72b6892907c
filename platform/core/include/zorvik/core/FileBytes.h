#pragma once

#include <cstddef>
#include <string>

namespace zorvik {

// The most a file read whole may hold: far above any picture or settings file, and low enough
// that a huge or endless file cannot take the machine's memory.
inline constexpr std::size_t kMaxReadFileBytes = std::size_t{256} * 1024 * 1024;

// Reads a file whole. False with a message naming the file and the system's reason when it
// cannot be opened ("cannot open") or read to its end ("cannot read", a folder for example).
// Only regular files are read: a FIFO, a device such as /dev/zero or a socket is refused at
// once ("not a regular file"), so that opening one neither waits for a writer nor reads
// without end; a file of more than maxBytes is refused without being read whole.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes = kMaxReadFileBytes);

// Reads standard input to its end (a pipe, a terminal, a file), at most maxBytes; false with a
// message when it cannot be read or holds more.
bool ReadStandardInputBytes(std::string& bytes, std::string& error,
                            std::size_t maxBytes = kMaxReadFileBytes);

}  // namespace zorvik
