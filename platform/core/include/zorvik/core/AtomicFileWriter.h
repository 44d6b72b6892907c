#pragma once

#include <cstddef>
#include <string>

namespace zorvik {

// Writes a file so that the target is either left as it was or replaced whole: the bytes go to
// a temporary file in the target's folder, which is renamed over the target only by Commit,
// after everything was written and flushed to disk. A writer destroyed without Commit removes
// its temporary file. Every failure is kept as a message naming the file and the system's
// reason, for the caller to show. While it exists the temporary file is known to the
// interrupt handler (InterruptCleanup.h), which removes it when the program is stopped.
//
// A target that is a link to an existing file is written through the link: the file it points
// to is replaced (beside itself, in its own folder) and the link stays. A target that exists
// and is neither a regular file nor a folder (a device such as /dev/null, a FIFO, a socket) is
// refused by Open: renaming over it would put a plain file in place of the device. A writer
// made with Devices::WriteThrough writes to a character device or a FIFO directly instead (the
// bytes are the device's as they go, so a failure cannot take back what was sent); a socket is
// still refused.
class AtomicFileWriter {
public:
    enum class Devices { Refuse, WriteThrough };

    explicit AtomicFileWriter(std::string targetPath, Devices devices = Devices::Refuse);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file. False on failure (see Error()).
    bool Open();
    // Appends bytes. False on failure; later writes and Commit then fail too.
    bool Write(const void* data, std::size_t size);
    // Flushes, closes and renames the temporary file over the target.
    bool Commit();
    // Removes the temporary file; the target is untouched.
    void Discard();

    const std::string& Error() const { return m_error; }

private:
    // pattern: "cannot write '%1': %2" or "cannot replace '%1': %2" (see Messages.h).
    bool Fail(const char* pattern, int error);

    std::string m_target;
    std::string m_destination;  // the target, or the file a link target points to
    std::string m_temporary;
    Devices m_devices;
    bool m_direct = false;  // writing to the device itself: no temporary file, nothing to rename
    int m_fd = -1;
    int m_registrySlot = -1;  // the temporary file's place in the interrupt handler's registry
    std::string m_error;
};

}  // namespace zorvik
