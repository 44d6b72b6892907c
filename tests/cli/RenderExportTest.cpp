/*
 * Runs the command-line renderer as its users would and checks what it leaves behind: the exit
 * status, the one line on standard error, the bytes of the image and the state of the output
 * folder. The tests share a pattern: make an empty folder, run the renderer with an argument list,
 * compare, then remove the folder. Expected bytes come from the library's own export, from
 * Pillow's reading of the file, or from header fields written out by hand. Exit 0 stands for a
 * written image, 1 for an output that could not be written and 2 for a usage error. Two kinds of
 * state outlive a single run and have to be undone by the test that sets them: files in its
 * folder, and SOURCE_DATE_EPOCH, which child processes inherit.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CommandRunner.h"
#include "FileSizeLimit.h"
#include "IndependentBmpReader.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/export/BitmapFile.h"
#include "zorvik/export/OffScreenPicture.h"

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes that run at the same time apart. Leftovers of an
// earlier process with the same id are removed first, because several tests rely on starting with
// an empty folder. The caller removes the folder when it is done.
fs::path ExportFolder(const std::string& name) {
    fs::path dir = fs::path(ZORVIK_TEST_TMP) / (name + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The file the program's export writes for this picture, client area and screen depth.
std::string ExportedBytes(CLSystem picture, int width, int height, int bits, const fs::path& at) {
    const CRasterBitmap bitmap = RenderPictureBitmap(picture, width, height, bits);
    // A non-fatal check, since the fatal ASSERT macros need a function returning void; on failure
    // the caller's comparison still runs and fails in its own right.
    EXPECT_EQ(WriteBitmapFile(at.string(), bitmap), 1);
    return ReadBytes(at);
}

// Each case pairs the arguments with the size and depth they must lead to, so the first, with no
// arguments, pins the defaults at 800 by 600 and 32 bits. One case gives the two options in the
// opposite order. Odd widths such as 33, 37 and 101 make rows whose pixel data does not end on the
// 4-byte boundary a BMP row is padded to.
TEST(RenderExport, TheFileIsTheOneTheExportWritesForThatSizeAndDepth) {
    const fs::path dir = ExportFolder("identical");
    struct Case {
        std::vector<std::string> args;
        int width, height, bits;
    } cases[] = {
        {{}, 800, 600, 32},
        {{"--size", "640x480", "--bits", "16"}, 640, 480, 16},
        {{"--size", "640x480", "--bits", "8"}, 640, 480, 8},
        {{"--bits", "24", "--size", "101x3"}, 101, 3, 24},
        {{"--size", "33x7", "--bits", "4"}, 33, 7, 4},
        {{"--size", "37x5", "--bits", "1"}, 37, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.bits));
        std::vector<std::string> args = {"-o", (dir / "render.bmp").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandResult r = RunRender(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Without --stats a successful run is silent on both streams.
        EXPECT_TRUE(r.out.empty() && r.err.empty()) << r.out << r.err;
        const std::string file = ReadBytes(dir / "render.bmp");
        EXPECT_EQ(file, ExportedBytes(CLSystem(), c.width, c.height, c.bits, dir / "own.bmp"));
        // Guards the substr below, which throws if the file is shorter than 18 bytes and would
        // come back short if it had fewer than 26.
        ASSERT_GE(file.size(), 26u);
        // Bytes 18 to 25 of a BMP hold width and height as little-endian 32-bit numbers: 640 is
        // 0x0280, so it is stored as 80 02 00 00. Comparing with the library's export alone would
        // miss a mistake both sides share, so these fields are built by hand. Two low bytes are
        // enough for the sizes in the table.
        EXPECT_EQ(file.substr(18, 8),
                  std::string({static_cast<char>(c.width & 0xFF), static_cast<char>(c.width >> 8),
                               0, 0, static_cast<char>(c.height & 0xFF),
                               static_cast<char>(c.height >> 8), 0, 0}));
    }
    fs::remove_all(dir);
}

// Draws the same tree twice, once through --set options and once by setting the picture's fields
// directly, and compares the two pixel by pixel. The values here and in the block below must
// therefore be changed together.
TEST(RenderExport, PillowSeesTheChangedPictureInTheDefaultArea) {
    const fs::path dir = ExportFolder("pillow");
    const std::string path = (dir / "tree.bmp").string();
    CommandResult r = RunRender({"--set", "fString=F[+F]F[-F]F", "--set", "angle=25.7", "--set",
                                 "atom=F", "--set", "startAngle=90", "--set", "x0=0", "--set",
                                 "y0=-60000", "-o", path, "--stats"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The rule turns one F into five, so a single F grows to 5 x 5 x 5 x 5 = 625 segments after
    // four rounds.
    EXPECT_NE(r.out.find("segments: 625\n"), std::string::npos) << "--stats still reports";

    CLSystem tree;
    tree.SetFString("F[+F]F[-F]F");
    tree.m_angle = 25.7;
    tree.SetAtom("F");
    tree.m_startAngle = 90;
    tree.m_x0 = 0;
    tree.m_y0 = -60000;
    const CRasterBitmap expected = RenderPictureBitmap(tree, 800, 600, 32);
    ReaderView view = ReadWithPillow(path);
    ASSERT_TRUE(view.ok) << view.failure;
    EXPECT_EQ(view.width, 800);
    EXPECT_EQ(view.height, 600);
    EXPECT_EQ(view.mode, "RGB");
    // Has to be fatal: the loops below index the rows without any check of their own.
    ASSERT_EQ(view.rows.size(), 600u);
    std::size_t black = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const char seen = view.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // Fatal as well, so that a shifted picture reports its first wrong pixel and not up to
            // 480,000 of them.
            ASSERT_EQ(seen, expected.IsBlack(x, y) ? 'B' : 'W') << x << "," << y;
            black += seen == 'B';
        }
    }
    // The frame alone accounts for about 2 x (800 + 600) = 2800 black pixels. Asking for more than
    // 3300 makes sure that the comparison was not between two empty frames.
    EXPECT_GT(black, 2u * (800 + 600) + 500) << "the tree is there besides the frame";
    fs::remove_all(dir);
}

// Covers missing values, malformed sizes, depths outside the accepted range, and --size or --bits
// without an output file. Signs are refused even where the number would make sense, as in
// +640x480.
TEST(RenderExport, UsageErrorsWriteNothing) {
    const fs::path dir = ExportFolder("usage");
    const std::string out = (dir / "x.bmp").string();
    const std::vector<std::vector<std::string>> cases = {
        {"-o"},
        {"-o", out, "--size"},
        {"-o", out, "--size", "640"},
        {"-o", out, "--size", "640x"},
        {"-o", out, "--size", "-1x480"},
        {"-o", out, "--size", "640x480x2"},
        {"-o", out, "--size", "+640x480"},
        {"-o", out, "--bits", "0"},
        {"-o", out, "--bits", "33"},
        {"-o", out, "--bits", "eight"},
        {"--size", "640x480"},
        {"--bits", "8"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const std::string& a : args) {
            joined += a + " ";
        }
        // The cases differ only in their arguments, so the joined list is what identifies a
        // failing one.
        SCOPED_TRACE(joined);
        CommandResult r = RunRender(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    fs::remove_all(dir);
}

// A zero side is a usage error of the command line now, in every format: the one line names
// the area and nothing is written.
TEST(RenderExport, AnAreaWithoutWidthOrHeightIsAUsageErrorWithoutAFile) {
    const fs::path dir = ExportFolder("empty");
    for (const char* name : {"empty.bmp", "empty.png", "empty.svg"}) {
        for (const char* size : {"0x600", "800x0"}) {
            SCOPED_TRACE(std::string(name) + " " + size);
            CommandResult r = RunRender({"-o", (dir / name).string(), "--size", size});
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
            // Turns the option's spelling into the wording of the message: "0x600" becomes "0 by
            // 600", and the line must then contain "0 by 600 pixels".
            std::string area = std::string(size).replace(std::string(size).find('x'), 1, " by ");
            EXPECT_NE(r.err.find(area + " pixels"), std::string::npos) << r.err;
            // Stricter than looking for the named file: a temporary file left behind fails this
            // too.
            EXPECT_TRUE(fs::is_empty(dir));
        }
    }
    fs::remove_all(dir);
}

// Uses paths that cannot be opened for structural reasons, not for lack of permission, so the
// outcome is the same for root. The reasons are the system's own texts for ENOENT, ENOTDIR and
// EISDIR.
TEST(RenderExport, AnUnwritableOutputIsExitOneWithTheReasonAndKeepsWhatWasThere) {
    const fs::path dir = ExportFolder("unwritable");
    fs::create_directory(dir / "a-folder");
    // The unnamed stream is destroyed at the end of the statement, so the content is flushed to
    // the file before the renderer starts.
    std::ofstream(dir / "a-folder" / "inside") << "kept";
    struct Case {
        fs::path path;
        const char* reason;
    } cases[] = {{dir / "missing" / "out.bmp", "No such file or directory"},
                 {dir / "a-folder" / "inside" / "out.bmp", "Not a directory"},
                 {dir / "a-folder", "Is a directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        CommandResult r = RunRender({"-o", c.path.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        // The message has to quote the path as it was given, so the user can tell which output
        // failed.
        EXPECT_NE(r.err.find("'" + c.path.string() + "'"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadBytes(dir / "a-folder" / "inside"), "kept");
    fs::remove_all(dir);
}

// A disk that fills up while the file is written: the renderer fails with the reason and the
// old file stays. The limit on file sizes passes to the renderer and needs no privilege, so
// this holds for root, whom permission bits do not stop, and for any other user.
TEST(RenderExport, AWriteThatRunsOutOfSpaceKeepsTheOldFile) {
    const fs::path dir = ExportFolder("full");
    const fs::path target = dir / "picture.bmp";
    std::ofstream(target) << "the old picture";
    CommandResult r;
    {
        // The size comes from 800 x 600 pixels at 3 bytes each plus 54 bytes of headers. The limit
        // lives in a block of its own, so its object is gone before the checks below run.
        const FileSizeLimit limit(4096);  // far below the 1,440,054 bytes of 800x600
        ASSERT_TRUE(limit.Active());
        r = RunRender({"-o", target.string()});
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("'" + target.string() + "'"), std::string::npos) << r.err;
    // This is the text for EFBIG. A write beyond the limit returns that error only if SIGXFSZ does
    // not end the process first, which is its default action.
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(target), "the old picture");
    // A default-constructed directory_iterator is the end marker, so the distance is the number of
    // entries: just the old picture.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no temporary left";
    fs::remove_all(dir);
}

// 65535 by 16384 pixels drawn at once take 1 GiB at one byte per pixel: once that ended in an
// uncaught std::bad_alloc, then in a message. Drawn band by band, the image needs the memory of
// one band, so it is written in an address space of 512 MiB. (Not under AddressSanitizer,
// whose shadow memory needs far more address space.)
TEST(RenderExport, AnImageLargerThanTheMemoryIsWrittenBandByBand) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run in a limited address space";
#else
    const fs::path dir = ExportFolder("memory");
    const fs::path target = dir / "huge.png";
    // Kept outside the export folder and removed separately; it catches what the child says, for
    // the failure message below.
    const fs::path errPath = fs::path(ZORVIK_TEST_TMP) / ("memory-err" + std::to_string(getpid()));
    // Forks by hand because the memory limit must hold for the renderer alone and not for the test
    // process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // From here to the exec the child leaves only through _exit, which skips exit handlers and
        // does not flush stdio buffers copied from the parent. The codes 126 and 125 tell a failed
        // redirection from a failed limit.
        if (!std::freopen(errPath.c_str(), "wb", stderr)) {
            ::_exit(126);
        }
        // 512 shifted left by 20 is 536,870,912 bytes, about half of what the 65535 x 16384 =
        // 1,073,725,440 pixels would take at one byte each.
        const rlim_t limit512MiB = rlim_t{512} << 20;
        const rlimit limit{limit512MiB, limit512MiB};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(125);
        }
        // Resource limits survive exec, so the limit set above applies to the renderer from its
        // first instruction.
        ExecRender({"-o", target.string(), "--size", "65535x16384", "--bits", "1"});
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Being killed by a signal is told apart from a non-zero exit, as the two point to different
    // failures: an abort has no exit status to compare.
    ASSERT_TRUE(WIFEXITED(status)) << "the renderer ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadBytes(errPath);
    const std::string png = ReadBytes(target);
    // 33 bytes are the 8-byte PNG signature and the complete IHDR chunk: length 4, type 4, data 13
    // and checksum 4.
    ASSERT_GE(png.size(), 33u);
    // IHDR: width, height, bit depth 1, colour type 0 (grey).
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // PNG numbers are big-endian: 65535 is 00 00 FF FF and 16384 is 00 00 40 00. The explicit
    // length of 10 is needed because the literal contains zero bytes, at the first of which the
    // string would otherwise end.
    EXPECT_EQ(png.substr(16, 10), std::string("\0\0\xFF\xFF\0\0\x40\0\x01\0", 10));
    fs::remove(errPath);
    fs::remove_all(dir);
#endif
}

}  // namespace

namespace {

// Pins the order of choice: --format wins over the extension, the extension counts in any mix of
// upper and lower case, and a name without one gives a BMP. The format is judged by the first
// bytes of the file, not by its name.
TEST(RenderFormats, TheExtensionOrFormatPicksTheFormat) {
    const fs::path dir = ExportFolder("formats");
    struct Case {
        std::vector<std::string> args;
        const char* file;
        std::string begins;
    } cases[] = {
        {{}, "a.png", "\x89PNG\r\n\x1A\n"},
        {{}, "A.PNG", "\x89PNG\r\n\x1A\n"},
        {{}, "a.Svg", "<?xml"},
        {{}, "a.pdf", "%PDF-1.4"},
        {{}, "a.bmp", "BM"},
        {{}, "no-extension", "BM"},
        {{"--format", "png"}, "a.bmp", "\x89PNG\r\n\x1A\n"},
        {{"--format", "BMP"}, "a.svg", "BM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = dir / c.file;
        std::vector<std::string> args = {"-o", path.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandResult r = RunRender(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadBytes(path).substr(0, c.begins.size()), c.begins);
        // Two cases write a.bmp with different formats, so each starts without the file of the one
        // before.
        fs::remove(path);
    }
    fs::remove_all(dir);
}

// Runs the renderer twice per format, once to a named file and once to standard output, and
// expects identical bytes.
TEST(RenderFormats, StandardOutputGetsTheFileTheNameWouldGet) {
    const fs::path dir = ExportFolder("stdout");
    // The PDF states when it was written: both runs say the same moment.
    ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "1798000000", 1), 0);
    for (const char* format : {"bmp", "png", "svg", "pdf"}) {
        SCOPED_TRACE(format);
        const fs::path path = dir / (std::string("a.") + format);
        ASSERT_EQ(RunRender({"-o", path.string(), "--set", "depth=3"}).status, 0);
        // --stats is asked for on purpose: its report must move to standard error, or it would be
        // mixed into the image on standard output.
        const CommandResult r =
            RunRender({"-o", "-", "--format", format, "--set", "depth=3", "--stats"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, ReadBytes(path));
        // 192 is 3 x 4 x 4 x 4: the three sides of the snowflake after three rounds in which each
        // segment becomes four.
        EXPECT_NE(r.err.find("segments: 192\n"), std::string::npos) << "--stats goes to stderr";
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "a.pdf", "a.png", "a.svg"}));
    // 1798000000 seconds are 20810 whole days and 16000 seconds, and 16000 seconds are 04:26:40,
    // the time at the end of the date string.
    EXPECT_NE(ReadBytes(dir / "a.pdf").find("/CreationDate (D:20261223042640Z)"),
              std::string::npos);
    // The variable belongs to the whole test process; left set, it would reach the renderers
    // started by later tests.
    unsetenv("SOURCE_DATE_EPOCH");
    fs::remove_all(dir);
}

// SOURCE_DATE_EPOCH stands for the moment of writing. A value that is no whole number of
// seconds from 1970 up to the last second a PDF date can state is a usage error before anything
// is written, not a file that silently states the time of writing; other formats ignore it.
TEST(RenderFormats, SourceDateEpochIsAWholeNumberOfSecondsOrAUsageError) {
    const fs::path dir = ExportFolder("epoch");
    const std::string pdf = (dir / "a.pdf").string();
    // The refused values cover text, signs, a leading blank, trailing characters, a number too
    // large for 64 bits, and the first second past the limit. The last two cases are the accepted
    // ends of the range, 0 and 253402300799, one second below the refused 253402300800.
    struct Case {
        const char* value;
        const char* date;  // nullptr: refused
    } cases[] = {{"abc", nullptr},
                 {"-1", nullptr},
                 {"12x", nullptr},
                 {" 12", nullptr},
                 {"+12", nullptr},
                 {"", nullptr},
                 {"99999999999999999999", nullptr},
                 {"253402300800", nullptr},  // the year 10000
                 {"0", "D:19700101000000Z"},
                 {"253402300799", "D:99991231235959Z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value + "'");
        ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", c.value, 1), 0);
        const CommandResult r = RunRender({"-o", pdf, "--set", "depth=1"});
        if (c.date == nullptr) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, std::string("zorvik-render: SOURCE_DATE_EPOCH is '") + c.value +
                                 "': it must be a whole number of seconds since 1970 UTC, "
                                 "before the year 10000 (see --help)\n");
            EXPECT_TRUE(fs::is_empty(dir));
            // The same refused value is still set here, which shows that a format without a date
            // ignores it. The file is removed at once, so that the next case finds the folder
            // empty again.
            EXPECT_EQ(RunRender({"-o", (dir / "a.svg").string()}).status, 0) << "PDF only";
            fs::remove(dir / "a.svg");
        } else {
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_NE(ReadBytes(pdf).find(std::string("/CreationDate (") + c.date + ")"),
                      std::string::npos);
            fs::remove(pdf);
        }
    }
    unsetenv("SOURCE_DATE_EPOCH");
    fs::remove_all(dir);
}

// The bytes a reader of a FIFO got, read on a thread of its own while the renderer writes.
// `limit` bytes at most: the reader then closes its end, as `head -c` would.
class FifoReader {
public:
    // Starts reading at once on the new thread. The thread holds a pointer to this object, so the
    // object must stay where it was built.
    FifoReader(const fs::path& fifo, std::size_t limit)
        : m_fifo(fifo), m_thread([this, limit] {
              // Opening a FIFO for reading blocks until a writer opens it. On the test's own
              // thread that would be a deadlock, as the renderer is started only afterwards.
              const int fd = ::open(m_fifo.c_str(), O_RDONLY | O_CLOEXEC);
              char buffer[1 << 14];
              while (fd >= 0 && m_bytes.size() < limit) {
                  const ssize_t got =
                      ::read(fd, buffer, std::min(sizeof buffer, limit - m_bytes.size()));
                  // Zero means that the last writer has closed its end, a negative value that the
                  // read failed; both end the loop with what has arrived so far.
                  if (got <= 0) {
                      break;
                  }
                  m_bytes.append(buffer, static_cast<std::size_t>(got));
              }
              if (fd >= 0) {
                  ::close(fd);
              }
          }) {}

    // Waits for the reader; a writer that never opened the FIFO is stood in for, so that the
    // reader's open returns.
    std::string Bytes() {
        // O_NONBLOCK keeps this open from waiting for a reader: if the reader has already finished
        // and closed, it fails at once and there is nothing to stand in for.
        const int fd = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
        }
        // Joining makes the bytes safe to read without a lock, as the thread no longer touches
        // them. Call this exactly once before the object goes away: a second join throws, and
        // destroying a thread that was not joined ends the program.
        m_thread.join();
        return m_bytes;
    }

private:
    fs::path m_fifo;
    std::string m_bytes;
    // Must stay the last member. Members are built in the order of declaration, and the thread
    // uses the path and the bytes as soon as it starts.
    std::thread m_thread;
};

// -o names a character device or a FIFO: the renderer writes straight to it, as to standard
// output, with no temporary file beside it (the FIFO's reader gets the bytes -o - gives). A
// failure on the way is exit 1 with the device's reason; what was sent stays sent.
TEST(RenderFormats, ADeviceOrAFifoIsWrittenStraightThrough) {
    const fs::path dir = ExportFolder("devices");
    ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "1798000000", 1), 0);
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = dir / "null";
    // A link to a device has to be followed like the device itself, so both spellings are tried
    // below.
    fs::create_symlink("/dev/null", link);
    for (const char* format : {"bmp", "png", "svg", "pdf"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> args = {"--set", "depth=3", "--format", format};
        auto with = [&args](const std::string& out) {
            std::vector<std::string> all = {"-o", out};
            all.insert(all.end(), args.begin(), args.end());
            return all;
        };
        for (const std::string& device : {std::string("/dev/null"), link.string()}) {
            const CommandResult r = RunRender(with(device));
            EXPECT_EQ(r.status, 0) << device << ": " << r.err;
        }
        // The output to "-" serves as the reference for the FIFO further down.
        const CommandResult piped = RunRender(with("-"));
        ASSERT_EQ(piped.status, 0) << piped.err;
        // The reader has to exist before the renderer runs: the renderer's open of the FIFO for
        // writing waits for a reader, and RunRender comes back only with the exit status.
        FifoReader reader(fifo, std::string::npos);
        const CommandResult r = RunRender(with(fifo.string()));
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string got = reader.Bytes();
        EXPECT_EQ(got.size(), piped.out.size());
        // Compares inside EXPECT_TRUE so that a mismatch does not print two whole images; the
        // sizes are reported by the line above.
        EXPECT_TRUE(got == piped.out) << "the bytes -o - gives";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"fifo", "null"})) << "no temporary file";
    }
    unsetenv("SOURCE_DATE_EPOCH");
    // /dev/full refuses writes with ENOSPC. For the FIFO, the reader leaves after 100 bytes, while
    // a 2000x2000 BMP is far larger than a pipe can hold, so the renderer is still writing when
    // the other end closes and gets EPIPE.
    struct Failure {
        std::string target;
        std::size_t readerTakes;  // a FIFO's reader closes after this many bytes
        const char* reason;
    } failures[] = {{"/dev/full", 0, "No space left on device"},
                    {fifo.string(), 100, "Broken pipe"}};
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.target);
        std::optional<FifoReader> reader;
        // Zero marks a target that is not a FIFO and so has no reader. The optional lets emplace
        // build the reader in place, as its thread depends on its address.
        if (f.readerTakes > 0) {
            reader.emplace(fifo, f.readerTakes);
        }
        const CommandResult r =
            RunRender({"-o", f.target, "--format", "bmp", "--size", "2000x2000"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zorvik-render: cannot write '" + f.target + "': " + f.reason + "\n");
        if (reader) {
            // Exactly the limit: the bytes sent before the failure did reach the reader and were
            // not taken back.
            EXPECT_EQ(reader->Bytes().size(), f.readerTakes);
        }
    }
    fs::remove_all(dir);
}

// The document is saved by the renderer itself under a Cyrillic name, then exported three times.
// The name matters because it ends up as the title of the PDF, where it cannot be written as plain
// ASCII.
TEST(RenderFormats, APngStatesItsDpiAndAPdfNamesItsDocument) {
    const fs::path dir = ExportFolder("dpi");
    const fs::path document = dir / "Снежинка.frc";
    ASSERT_EQ(RunRender({"--save-frc", document.string()}).status, 0);
    ASSERT_EQ(RunRender({document.string(), "-o", (dir / "a.png").string(), "--dpi", "300"}).status,
              0);
    ASSERT_EQ(RunRender({document.string(), "-o", (dir / "b.png").string()}).status, 0);
    ASSERT_EQ(RunRender({document.string(), "-o", (dir / "a.pdf").string(), "--dpi", "150"}).status,
              0);
    const std::string withDpi = ReadBytes(dir / "a.png");
    const std::string without = ReadBytes(dir / "b.png");
    // pHYs: 11811 pixels a metre both ways (300 dpi), the unit 1 (metre).
    const std::string phys = std::string("\0\0\0\x09pHYs\0\0\x2e\x23\0\0\x2e\x23\x01", 17);
    EXPECT_NE(withDpi.find(phys), std::string::npos);
    EXPECT_EQ(without.find("pHYs"), std::string::npos) << "no density unless one is given";
    // UTF-16BE of the document's name, without the extension.
    EXPECT_NE(ReadBytes(dir / "a.pdf").find("/Title <FEFF0421043D043504360438043D043A0430>"),
              std::string::npos);
    fs::remove_all(dir);
}

// Checks the combinations of options that make no sense together and values outside an option's
// range. An option that the chosen format cannot honour is refused, not silently ignored.
TEST(RenderFormats, UsageErrorsOfTheFormatWriteNothing) {
    const fs::path dir = ExportFolder("formaterrors");
    const std::string base = (dir / "out").string();
    // `says` is only a part of the expected message, enough to show that the right rule refused
    // the arguments; it also names the case in a failure.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"-o", base + ".jpg"},
         "unknown image format 'jpg'; the known ones are bmp, png, svg, pdf"},
        {{"-o", base + ".PNG.gz"}, "the known ones are bmp, png, svg, pdf"},
        {{"-o", "-"}, "needs --format"},
        {{"-o", base + ".png", "--format", "gif"},
         "--format 'gif': needs one of bmp, png, svg, pdf"},
        {{"-o", base + ".svg", "--bits", "8"}, "--bits applies to BMP and PNG only"},
        {{"-o", base + ".pdf", "--size", "100x100"}, "--size does not apply to PDF"},
        {{"-o", base + ".png", "--page", "A4"}, "--page applies to PDF only"},
        {{"-o", base + ".svg", "--dpi", "300"}, "--dpi applies to PDF and PNG only"},
        {{"-o", base + ".bmp", "--dpi", "300"}, "--dpi applies to PDF and PNG only"},
        {{"-o", base + ".png", "--line-width", "1"}, "--line-width applies to PDF only"},
        {{"-o", base + ".pdf", "--line-width", "0"}, "--line-width '0': needs a width"},
        {{"-o", base + ".pdf", "--line-width", "0,5"}, "--line-width '0,5': needs a width"},
        {{"-o", base + ".pdf", "--line-width", "73"}, "--line-width '73': needs a width"},
        {{"-o", base + ".pdf", "--page", "A3"}, "--page 'A3': needs A4, Letter or WxHmm"},
        {{"-o", base + ".pdf", "--dpi", "0"}, "--dpi '0': needs a resolution"},
        {{"--format", "png", "--stats"}, "need -o"},
        {{"-o", "-", "--format", "png", "--segments"}, "both write to standard output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const CommandResult r = RunRender(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // For the cases that write to "-" there is no file to look for, so an empty standard
        // output is what shows that no image was started.
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(fs::is_empty(dir));
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

// --fit maps the picture's box into the area: far from its own view (the snowflake at depth 6
// is 9 times the default one), it fills the area less the margin on one axis, centred.
TEST(RenderFormats, FitPutsTheWholePictureInsideTheMargin) {
    const fs::path dir = ExportFolder("fit");
    const std::string path = (dir / "fit.bmp").string();
    const CommandResult r =
        RunRender({"--set", "depth=6", "--fit", "--size", "300x200", "-o", path});
    ASSERT_EQ(r.status, 0) << r.err;
    const ReaderView view = ReadWithPillow(path);
    ASSERT_TRUE(view.ok) << view.failure;
    // The box starts inside out, so the first black pixel sets all four sides. If none is found it
    // stays that way, with a height of -1 - 200 = -201.
    int left = 300, right = -1, top = 200, bottom = -1;
    // Leaves out the outermost row and column on each side, where the frame is drawn; its pixels
    // would stretch the box to the whole image.
    for (int y = 1; y < 199; ++y) {
        for (int x = 1; x < 299; ++x) {
            if (view.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'B') {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const int margin = 8;
    // With a margin of 8 the picture may cover columns 7 to 292 and rows 7 to 192; the extra pixel
    // at the left and top allows for rounding.
    EXPECT_GE(left, margin - 1);
    EXPECT_LE(right, 300 - margin);
    EXPECT_GE(top, margin - 1);
    EXPECT_LE(bottom, 200 - margin);
    // The room is 200 - 2 x 8 = 184 rows, so heights from 181 to 187 pass. This is also the check
    // that fails for an image without a picture, since the bounds above and the centring below
    // would accept the untouched box.
    EXPECT_NEAR(bottom - top, 200 - 2 * margin, 3) << "the taller axis fills the room";
    // A centred box has its left and right edges equally far from the middle, so they add up to
    // about the width: columns 50 and 250 give 300. The same holds for top and bottom with the
    // height of 200.
    EXPECT_NEAR(left + right, 300, 3) << "centred";
    EXPECT_NEAR(top + bottom, 200, 3);
    fs::remove_all(dir);
}

}  // namespace
