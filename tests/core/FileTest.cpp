#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/FileBytes.h"

namespace {

using zorvik::AtomicFileWriter;

bool WriteAll(AtomicFileWriter& writer, const std::string& bytes) {
    return writer.Open() && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(AtomicFileWriter, ReplacesTheTargetWholeAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.File("picture.frc");
    WriteBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    AtomicFileWriter writer(path);
    ASSERT_TRUE(WriteAll(writer, std::string("new\0bytes", 9))) << writer.Error();
    EXPECT_EQ(ReadBytes(path), std::string("new\0bytes", 9));
    EXPECT_EQ(EntryCount(folder.Path()), 1);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "replacing a file keeps its permissions";
}

TEST(AtomicFileWriter, NothingReachesTheTargetBeforeCommit) {
    TempFolder folder;
    const std::string path = folder.File("picture.frc");
    WriteBytes(path, "old");
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("new", 3));
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_EQ(EntryCount(folder.Path()), 2);
    }
    EXPECT_EQ(ReadBytes(path), "old") << "a writer dropped without Commit changes nothing";
    EXPECT_EQ(EntryCount(folder.Path()), 1);
}

TEST(AtomicFileWriter, FullDiskFailsWithTheReasonAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = folder.File("picture.frc");
    WriteBytes(path, "old contents");
    for (std::size_t limit : {0u, 1u, 50u}) {
        AtomicFileWriter writer(path);
        {
            const FileSizeLimit full(limit);
            ASSERT_TRUE(full.Active());
            EXPECT_FALSE(WriteAll(writer, std::string(100, 'x'))) << limit;
        }
        EXPECT_TRUE(Contains(writer.Error(), path)) << writer.Error();
        EXPECT_TRUE(Contains(writer.Error(), "File too large")) << writer.Error();
        EXPECT_FALSE(writer.Commit()) << "a failed writer never commits";
        EXPECT_EQ(ReadBytes(path), "old contents");
        EXPECT_EQ(EntryCount(folder.Path()), 1);
    }
}

TEST(AtomicFileWriter, FoldersThatCannotHoldTheFileFailEvenForRoot) {
    // Permission bits do not stop root, so the cases are ones that fail for everyone: a folder
    // that does not exist, a "folder" that is a regular file, and a target that is a folder.
    TempFolder folder;
    WriteBytes(folder.File("plain"), "x");
    std::filesystem::create_directory(folder.File("taken.frc"));
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {{folder.File("missing/picture.frc"), "No such file or directory"},
                 {folder.File("plain/picture.frc"), "Not a directory"},
                 {folder.File("taken.frc"), "Is a directory"},
                 {"", "No such file or directory"}};
    for (const Case& c : cases) {
        AtomicFileWriter writer(c.path);
        EXPECT_FALSE(WriteAll(writer, "bytes")) << c.path;
        EXPECT_TRUE(Contains(writer.Error(), "'" + c.path + "'")) << writer.Error();
        EXPECT_TRUE(Contains(writer.Error(), c.reason)) << writer.Error();
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("taken.frc")));
    EXPECT_EQ(EntryCount(folder.Path()), 2) << "no temporary file is left behind";
}

TEST(AtomicFileWriter, ALongFileNameStillGetsATemporaryFileInTheSameFolder) {
    TempFolder folder;
    const std::string path = folder.File(std::string(250, 'n') + ".frc");  // 254 of 255
    AtomicFileWriter writer(path);
    ASSERT_TRUE(WriteAll(writer, "bytes")) << writer.Error();
    EXPECT_EQ(ReadBytes(path), "bytes");
    EXPECT_EQ(EntryCount(folder.Path()), 1);
}

TEST(ReadFileBytes, ReadsEveryByteAndNamesTheFileOnFailure) {
    TempFolder folder;
    const std::string path = folder.File("data");
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    WriteBytes(path, bytes);
    std::string read = "stale";
    std::string error;
    ASSERT_TRUE(zorvik::ReadFileBytes(path, read, error)) << error;
    EXPECT_EQ(read, bytes);

    WriteBytes(path, "");
    ASSERT_TRUE(zorvik::ReadFileBytes(path, read, error)) << error;
    EXPECT_TRUE(read.empty());

    read = "kept";
    EXPECT_FALSE(zorvik::ReadFileBytes(folder.File("none"), read, error));
    EXPECT_TRUE(Contains(error, "cannot open '" + folder.File("none") + "'")) << error;
    EXPECT_TRUE(Contains(error, "No such file")) << error;
    EXPECT_FALSE(zorvik::ReadFileBytes(folder.Path().string(), read, error));
    EXPECT_TRUE(Contains(error, "cannot read")) << error;
    EXPECT_TRUE(Contains(error, "Is a directory")) << error;
    EXPECT_EQ(read, "kept");
}

// A FIFO named like a picture would make a plain open() wait for a writer forever, and a link
// to /dev/zero or /dev/urandom would be read without end into memory. Both are refused at once,
// and so is a file larger than the limit, without reading it.
TEST(ReadFileBytes, RefusesFifosDevicesAndOversizedFilesWithoutWaiting) {
    TempFolder folder;
    const std::string fifo = folder.File("picture.frc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", folder.File("zero.frc"));
    std::filesystem::create_symlink("/dev/urandom", folder.File("fract.ini"));
    const std::string large = folder.File("large.frc");
    WriteBytes(large, "");
    ASSERT_EQ(::truncate(large.c_str(), 1024 * 1024 + 1), 0);  // sparse: costs no disk
    const std::string huge = folder.File("huge.frc");
    WriteBytes(huge, "");
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(zorvik::kMaxReadFileBytes) + 1), 0);

    struct Case {
        std::string path;
        std::size_t limit;
        std::string reason;
    };
    const Case cases[] = {{fifo, zorvik::kMaxReadFileBytes, "not a regular file"},
                          {folder.File("zero.frc"), 1024 * 1024, "not a regular file"},
                          {folder.File("fract.ini"), 1024 * 1024, "not a regular file"},
                          {large, 1024 * 1024, "holds more than 1048576 bytes"},
                          {huge, zorvik::kMaxReadFileBytes, "holds more than 268435456 bytes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto read = std::async(std::launch::async, [&c] {
            std::string bytes = "kept";
            std::string error;
            const bool ok = zorvik::ReadFileBytes(c.path, bytes, error, c.limit);
            return std::make_tuple(ok, bytes, error);
        });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the read did not return";
            // Give a FIFO a writer and an end, so that the waiting reader can finish.
            ::close(::open(c.path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        const auto [ok, bytes, error] = read.get();
        EXPECT_FALSE(ok);
        EXPECT_EQ(bytes, "kept");
        EXPECT_TRUE(Contains(error, "cannot read '" + c.path + "'")) << error;
        EXPECT_TRUE(Contains(error, c.reason)) << error;
    }

    // A file exactly at the limit is still read whole.
    WriteBytes(large, std::string(1000, 'a'));
    std::string bytes;
    std::string error;
    ASSERT_TRUE(zorvik::ReadFileBytes(large, bytes, error, 1000)) << error;
    EXPECT_EQ(bytes, std::string(1000, 'a'));
}

// Renaming over a device or a FIFO put a plain file in its place: as root, saving to /dev/null
// replaced the system's null device. Such a target is refused and stays what it was.
TEST(AtomicFileWriter, RefusesDevicesAndFifosAndLeavesThemInPlace) {
    TempFolder folder;
    std::vector<std::string> targets;
    const std::string fifo = folder.File("picture.frc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    targets.push_back(fifo);
    // A device of the test's own where one can be made (it needs root); otherwise the system's
    // null device, which a user other than root could not replace even if the writer tried.
    std::string device = folder.File("null");
    const bool ownDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!ownDevice) {
        device = "/dev/null";
    }
    targets.push_back(device);
    const std::string link = folder.File("link.bmp");
    std::filesystem::create_symlink(device, link);
    targets.push_back(link);
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        struct stat before;
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        AtomicFileWriter writer(target);
        EXPECT_FALSE(WriteAll(writer, "bytes"));
        EXPECT_EQ(writer.Error(), "cannot write '" + target + "': not a regular file");
        struct stat after;
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    EXPECT_EQ(EntryCount(folder.Path()), ownDevice ? 3 : 2);
}

// The renderer's writer goes straight to a character device (here one that takes every byte
// and one that is always full) and leaves the folder as it was; a socket is refused still.
TEST(AtomicFileWriter, WritesThroughToADeviceWhenAskedButNeverToASocket) {
    TempFolder folder;
    struct Case {
        std::string target;
        bool written;
        std::string error;
    } cases[] = {{"/dev/null", true, ""},
                 {"/dev/full", false, "cannot write '/dev/full': No space left on device"},
                 {folder.File("socket"), false,
                  "cannot write '" + folder.File("socket") + "': not a regular file"}};
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder.File("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        AtomicFileWriter writer(c.target, AtomicFileWriter::Devices::WriteThrough);
        EXPECT_EQ(WriteAll(writer, std::string(100000, 'x')), c.written);
        EXPECT_EQ(writer.Error(), c.error);
    }
    ::close(listener);
    EXPECT_EQ(EntryCount(folder.Path()), 1) << "the socket only: no temporary file";
}

// Saving through a link replaced the link with a new file and left the file it points to
// unchanged, so the next open of that file showed the old picture. The file the link points to
// is replaced now, beside itself, and the link stays a link.
TEST(AtomicFileWriter, WritesThroughALinkToTheFileItPointsTo) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "real");
    const std::string real = folder.File("real/fract.ini");
    WriteBytes(real, "old");
    const std::string link = folder.File("fract.ini");
    std::filesystem::create_symlink("real/fract.ini", link);
    AtomicFileWriter writer(link);
    ASSERT_TRUE(WriteAll(writer, "new")) << writer.Error();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_EQ(EntryCount(folder.Path()), 2);
    EXPECT_EQ(EntryCount(folder.Path() / "real"), 1);
}

}  // namespace
