#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "TempFolder.h"
#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/FileBytes.h"

namespace {

using zorvik::AtomicFileWriter;

bool WriteAll(AtomicFileWriter& writer, const std::string& bytes) {
    return writer.Open() && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}

// Switches the full-disk hook off again however the test ends.
struct FullDiskAfter {
    explicit FullDiskAfter(std::size_t bytes) {
        AtomicFileWriter::SetFailAfterBytesForTesting(bytes);
    }
    ~FullDiskAfter() { AtomicFileWriter::SetFailAfterBytesForTesting(std::nullopt); }
};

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
        FullDiskAfter full(limit);
        AtomicFileWriter writer(path);
        EXPECT_FALSE(WriteAll(writer, std::string(100, 'x'))) << limit;
        EXPECT_TRUE(Contains(writer.Error(), path)) << writer.Error();
        EXPECT_TRUE(Contains(writer.Error(), "No space left on device")) << writer.Error();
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

}  // namespace
