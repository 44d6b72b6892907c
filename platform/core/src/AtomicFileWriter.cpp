#include "zorvik/core/AtomicFileWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "zorvik/core/InterruptCleanup.h"
#include "zorvik/core/Messages.h"

namespace zorvik {

namespace {

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

// The mode a new file gets from the process's umask, or the existing target's own mode, so
// that replacing a file does not change who may read it.
mode_t ModeForTarget(const std::string& target) {
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

// A write to a FIFO whose reader has gone raises SIGPIPE, which would end the program without
// a word. It is held back while the writer writes, and one it raised is taken away, so that the
// write fails with EPIPE and the caller reports it.
class HoldBrokenPipe {
public:
    HoldBrokenPipe() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe, &m_old);
    }
    ~HoldBrokenPipe() {
        if (!m_wasPending) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec now{0, 0};
            while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    HoldBrokenPipe(const HoldBrokenPipe&) = delete;
    HoldBrokenPipe& operator=(const HoldBrokenPipe&) = delete;

private:
    sigset_t m_old{};
    bool m_wasPending = false;
};

AtomicFileWriter::AtomicFileWriter(std::string targetPath, Devices devices)
    : m_target(std::move(targetPath)), m_devices(devices) {}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

bool AtomicFileWriter::Fail(const char* pattern, int error) {
    if (m_error.empty()) {
        m_error = LocalizedMessage(pattern, {m_target, std::strerror(error)});
    }
    Discard();
    return false;
}

bool AtomicFileWriter::Open() {
    if (m_target.empty()) {
        return Fail("cannot write '%1': %2", ENOENT);
    }
    m_destination = m_target;
    struct stat link;
    if (::lstat(m_target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // A dangling link keeps the old way: it is replaced by the new file.
        if (char* resolved = ::realpath(m_target.c_str(), nullptr)) {
            m_destination = resolved;
            std::free(resolved);
        }
    }
    struct stat existing;
    if (::stat(m_destination.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode)) {
            return Fail("cannot replace '%1': %2", EISDIR);
        }
        if (m_devices == Devices::WriteThrough &&
            (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode))) {
            // Opened as it is: no file is created or cut short. A FIFO's open waits for its
            // reader, as a shell's redirection does.
            int fd = -1;
            do {
                fd = ::open(m_destination.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            } while (fd < 0 && errno == EINTR);
            if (fd < 0) {
                return Fail("cannot write '%1': %2", errno);
            }
            m_fd = fd;
            m_direct = true;
            return true;
        }
        if (m_error.empty()) {
            m_error = LocalizedMessage("cannot write '%1': not a regular file", {m_target});
        }
        return false;
    }
    std::string pattern = m_destination + ".tmp-XXXXXX";
    // A target name at the folder's length limit has no room for the suffix; the temporary
    // file then gets a short name of its own in the same folder.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Created and registered as one step, so that an interrupt never leaves a file that the
    // handler does not know of.
    BlockInterrupts blocked;
    int fd = ::mkstemp(name.data());
    if (fd < 0 && errno == ENAMETOOLONG) {
        pattern = FolderOf(m_destination) + "/.zorvik-XXXXXX";
        name.assign(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd = ::mkstemp(name.data());
    }
    if (fd < 0) {
        return Fail("cannot write '%1': %2", errno);
    }
    m_fd = fd;
    m_temporary = name.data();
    m_registrySlot = RegisterTemporaryFile(m_temporary.c_str());
    ::fchmod(m_fd, ModeForTarget(m_destination));
    return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (m_fd < 0) {
        return Fail("cannot write '%1': %2", m_error.empty() ? EBADF : EIO);
    }
    const char* bytes = static_cast<const char*>(data);
    std::optional<HoldBrokenPipe> held;
    if (m_direct) {
        held.emplace();
    }
    while (size > 0) {
        ssize_t done = ::write(m_fd, bytes, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail("cannot write '%1': %2", errno);
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (m_fd < 0) {
        return Fail("cannot write '%1': %2", m_error.empty() ? EBADF : EIO);
    }
    // A device or a pipe has nothing to flush to a disk (fsync fails there with EINVAL).
    if (!m_direct && ::fsync(m_fd) != 0) {
        return Fail("cannot write '%1': %2", errno);
    }
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        return Fail("cannot write '%1': %2", errno);
    }
    if (m_direct) {
        return true;
    }
    BlockInterrupts blocked;
    if (::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
        return Fail("cannot replace '%1': %2", errno);
    }
    m_temporary.clear();
    UnregisterTemporaryFile(m_registrySlot);
    m_registrySlot = -1;
    return true;
}

void AtomicFileWriter::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        BlockInterrupts blocked;
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        UnregisterTemporaryFile(m_registrySlot);
        m_registrySlot = -1;
    }
}

}  // namespace zorvik
