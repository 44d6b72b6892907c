// zorvik-render stopped in the middle of an export: by a signal (the temporary file beside the
// target is removed, one line, the shell's status 128 + the signal) and by `ulimit -f` (a write
// that fails as on a full disk, not a death by SIGXFSZ).
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// An export that runs far longer than any test: the snowflake's default view deep enough that
// its draw takes minutes, into a large image.
const std::vector<std::string> kLongExport = {"--set", "depth=40", "--size", "4000x4000"};

struct Child {
    pid_t pid = -1;
    fs::path errPath;
};

// Starts zorvik-render with stderr into a file; the signals and limits are those a shell gives
// a program it starts: SIGHUP, SIGINT, SIGTERM and SIGXFSZ at their defaults, or ignored
// (as nohup leaves SIGHUP) when ignoredSignal names one.
// Standard output goes to outputFd when one is given, else to /dev/null.
Child Start(const std::vector<std::string>& args, const fs::path& errPath,
            rlim_t fileSizeLimit = RLIM_INFINITY, int outputFd = -1, int ignoredSignal = 0) {
    Child child;
    child.errPath = errPath;
    child.pid = ::fork();
    if (child.pid == 0) {
        for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGXFSZ}) {
            std::signal(signal, signal == ignoredSignal ? SIG_IGN : SIG_DFL);
        }
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = fileSizeLimit;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 ||
            !std::freopen(errPath.c_str(), "wb", stderr) ||
            (outputFd >= 0 ? ::dup2(outputFd, STDOUT_FILENO) < 0
                           : !std::freopen("/dev/null", "wb", stdout))) {
            ::_exit(125);
        }
        ExecRender(args);
    }
    return child;
}

// Blocks until a file is created in the folder (inotify: no sleep, no poll).
class CreationWatch {
public:
    explicit CreationWatch(const fs::path& folder) {
        m_fd = ::inotify_init1(IN_CLOEXEC);
        m_watch = ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE);
    }
    ~CreationWatch() { ::close(m_fd); }
    CreationWatch(const CreationWatch&) = delete;
    CreationWatch& operator=(const CreationWatch&) = delete;

    bool Ready() const { return m_fd >= 0 && m_watch >= 0; }
    // The name of the next file created there.
    std::string NextCreated() const {
        alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < static_cast<ssize_t>(sizeof(inotify_event))) {
            return {};
        }
        const auto* event = reinterpret_cast<const inotify_event*>(buffer);
        return event->len > 0 ? std::string(event->name) : std::string();
    }

private:
    int m_fd = -1;
    int m_watch = -1;
};

std::vector<std::string> FolderContents(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(Interrupt, ASignalDuringAnExportRemovesTheTemporaryFileAndEndsWithTheShellsStatus) {
    struct Case {
        int signal;
        int status;
        const char* line;
        const char* target;
    };
    const Case cases[] = {
        {SIGINT, 130, "zorvik-render: interrupted (SIGINT); the unfinished file was removed",
         "picture.png"},
        {SIGTERM, 143, "zorvik-render: terminated (SIGTERM); the unfinished file was removed",
         "picture.bmp"},
        {SIGINT, 130, "zorvik-render: interrupted (SIGINT); the unfinished file was removed",
         "picture.svg"},
        // The terminal closed.
        {SIGHUP, 129, "zorvik-render: hung up (SIGHUP); the unfinished file was removed",
         "picture.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        TempFolder out;
        TempFolder logs;  // stderr's file lives elsewhere, so the output folder holds only output
        const fs::path target = out.Path() / c.target;
        // An existing picture stays as it was.
        std::ofstream(target) << "the old picture";
        CreationWatch watch(out.Path());
        ASSERT_TRUE(watch.Ready());
        std::vector<std::string> args = kLongExport;
        args.insert(args.end(), {"-o", target.string()});
        const Child child = Start(args, logs.Path() / "err");
        const std::string temporary = watch.NextCreated();
        EXPECT_NE(temporary.find(".tmp-"), std::string::npos) << temporary;
        ASSERT_EQ(::kill(child.pid, c.signal), 0);
        EXPECT_EQ(WaitForExit(child.pid), c.status);
        EXPECT_EQ(ReadBytes(child.errPath), std::string(c.line) + "\n");
        EXPECT_EQ(FolderContents(out.Path()), std::vector<std::string>{c.target});
        EXPECT_EQ(ReadBytes(target), "the old picture");
    }
}

TEST(Interrupt, ASignalIgnoredByTheParentStaysIgnored) {
    // Under nohup SIGHUP is ignored: the export goes on. The SIGTERM sent after it ends the
    // program; had SIGHUP been handled, it would have ended it first with its own status.
    TempFolder out;
    TempFolder logs;
    const fs::path target = out.Path() / "picture.png";
    CreationWatch watch(out.Path());
    ASSERT_TRUE(watch.Ready());
    std::vector<std::string> args = kLongExport;
    args.insert(args.end(), {"-o", target.string()});
    const Child child = Start(args, logs.Path() / "err", RLIM_INFINITY, -1, SIGHUP);
    EXPECT_NE(watch.NextCreated().find(".tmp-"), std::string::npos);
    ASSERT_EQ(::kill(child.pid, SIGHUP), 0);
    ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(child.pid), 143);
    EXPECT_EQ(ReadBytes(child.errPath),
              "zorvik-render: terminated (SIGTERM); the unfinished file was removed\n");
    EXPECT_TRUE(FolderContents(out.Path()).empty());
}

TEST(Interrupt, ASignalWithNoFileOpenSaysSoAndEndsWithTheShellsStatus) {
    TempFolder logs;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // --segments writes to standard output: no temporary file to remove. Its first bytes show
    // that the program is at work, its handler in place.
    const Child child =
        Start({"--set", "depth=40", "--segments"}, logs.Path() / "err", RLIM_INFINITY, pipeFds[1]);
    ::close(pipeFds[1]);
    char first = 0;
    ASSERT_EQ(::read(pipeFds[0], &first, 1), 1);
    ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
    // The pipe stays open until the end: a write into a closed one would raise SIGPIPE.
    EXPECT_EQ(WaitForExit(child.pid), 143);
    ::close(pipeFds[0]);
    EXPECT_EQ(ReadBytes(child.errPath), "zorvik-render: terminated (SIGTERM)\n");
}

TEST(Interrupt, AFileSizeLimitFailsTheWriteLikeAFullDiskInsteadOfKillingTheProgram) {
    TempFolder out;
    TempFolder logs;
    const fs::path target = out.Path() / "picture.bmp";
    // 4096 bytes: far below the 1,440,054 bytes of an 800x600 BMP.
    const Child child = Start({"-o", target.string()}, logs.Path() / "err", 4096);
    EXPECT_EQ(WaitForExit(child.pid), 1);
    const std::string err = ReadBytes(child.errPath);
    EXPECT_EQ(Lines(err).size(), 1u) << err;
    EXPECT_NE(err.find("'" + target.string() + "'"), std::string::npos) << err;
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    EXPECT_TRUE(FolderContents(out.Path()).empty());
}

}  // namespace
