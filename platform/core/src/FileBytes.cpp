#include "zorvik/core/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "zorvik/core/Messages.h"

namespace zorvik {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// pattern is "cannot open '%1': %2" or "cannot read '%1': %2"; the system's reason stays as
// the system gives it.
std::string Message(const char* pattern, const std::string& path, int error) {
    return LocalizedMessage(pattern, {path, std::strerror(error)});
}

struct FileCloser {
    explicit FileCloser(int descriptor) : fd(descriptor) {}
    int fd;
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser() { ::close(fd); }
};

bool ReadFileUnguarded(const std::string& path, std::string& bytes, std::string& error,
                       std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever. The
    // flag is taken off again once the file is known to be a regular one.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = Message("cannot open '%1': %2", path, errno);
        return false;
    }
    // Closed on every way out, a failed allocation's too.
    const FileCloser closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        error = Message("cannot read '%1': %2", path, errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = Message("cannot read '%1': %2", path, EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = LocalizedMessage("cannot read '%1': not a regular file", {path});
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    const auto TooLarge = [&path, maxBytes] {
        return LocalizedMessage("cannot read '%1': the file holds more than %2 bytes",
                                {path, std::to_string(maxBytes)});
    };
    if (info.st_size > 0 && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error = TooLarge();
        return false;
    }
    std::string data;
    if (info.st_size > 0) {
        data.reserve(static_cast<std::size_t>(info.st_size));
    }
    std::array<char, kChunk> chunk;
    for (;;) {
        ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = Message("cannot read '%1': %2", path, errno);
            return false;
        }
        if (got == 0) {
            break;
        }
        // A file can grow while it is read (or claim no size, as many in /proc do).
        if (static_cast<std::size_t>(got) > maxBytes - data.size()) {
            error = TooLarge();
            return false;
        }
        data.append(chunk.data(), static_cast<std::size_t>(got));
    }
    bytes = std::move(data);
    return true;
}

bool ReadStandardInputUnguarded(std::string& bytes, std::string& error, std::size_t maxBytes) {
    std::string data;
    char chunk[kChunk];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = LocalizedMessage("cannot read standard input: %1", {std::strerror(errno)});
            return false;
        }
        if (got == 0) {
            break;
        }
        if (static_cast<std::size_t>(got) > maxBytes - data.size()) {
            error = LocalizedMessage("cannot read standard input: it holds more than %1 bytes",
                                     {std::to_string(maxBytes)});
            return false;
        }
        data.append(chunk, static_cast<std::size_t>(got));
    }
    bytes = std::move(data);
    return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes) {
    try {
        return ReadFileUnguarded(path, bytes, error, maxBytes);
    } catch (const std::bad_alloc&) {
        // What was read is freed by now: the message has the memory it needs.
        error = LocalizedMessage("not enough memory to read '%1'", {path});
        return false;
    }
}

bool ReadStandardInputBytes(std::string& bytes, std::string& error, std::size_t maxBytes) {
    try {
        return ReadStandardInputUnguarded(bytes, error, maxBytes);
    } catch (const std::bad_alloc&) {
        error = LocalizedMessage("not enough memory to read standard input");
        return false;
    }
}

}  // namespace zorvik
