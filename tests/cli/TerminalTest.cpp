// zorvik-render in a terminal: a progress bar on standard error for long work, cleared at its
// end, and no image bytes written into a terminal on standard output. The terminal is a
// pseudo-terminal in raw mode, so that the test reads exactly the bytes the program wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "TempFolder.h"

namespace {

// A pseudo-terminal pair: the program gets the terminal end, the test reads the other.
class PseudoTerminal {
public:
    PseudoTerminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
            return;
        }
        const char* name = ::ptsname(m_master);
        m_terminal = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
        termios raw{};
        if (m_terminal >= 0 && ::tcgetattr(m_terminal, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(m_terminal, TCSANOW, &raw);
        }
    }
    ~PseudoTerminal() {
        CloseTerminal();
        if (m_master >= 0) {
            ::close(m_master);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool Ready() const { return m_master >= 0 && m_terminal >= 0; }
    int Terminal() const { return m_terminal; }
    // The parent's copy of the terminal end: once it and the child's are closed, reading the
    // other end ends.
    void CloseTerminal() {
        if (m_terminal >= 0) {
            ::close(m_terminal);
            m_terminal = -1;
        }
    }
    // Reads until the text holds `until` or the terminal is closed on the program's side.
    std::string ReadUntil(std::string& text, const std::string& until = {}) const {
        char buffer[4096];
        while (until.empty() || text.find(until) == std::string::npos) {
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;  // EIO: every copy of the terminal end is closed
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

private:
    int m_master = -1;
    int m_terminal = -1;
};

struct Streams {
    int out = -1;  // -1: /dev/null
    int err = -1;
};

pid_t StartRender(const std::vector<std::string>& args, Streams streams) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (::dup2(streams.out >= 0 ? streams.out : null, STDOUT_FILENO) < 0 ||
            ::dup2(streams.err >= 0 ? streams.err : null, STDERR_FILENO) < 0) {
            ::_exit(125);
        }
        ExecRender(args);
    }
    return child;
}

// Everything the child writes into a pipe, read to its end.
std::string Drain(int fd) {
    std::string text;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

TEST(Terminal, LongWorkShowsAProgressBarOnStandardErrorAndClearsItAtTheEnd) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Ready());
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The segments of depth 6 (12,288 lines) are more than a pipe holds: the program waits on
    // the pipe, which this test reads only once the bar is there, so the work lasts as long as
    // the test needs, whatever the machine's speed.
    const pid_t child =
        StartRender({"--set", "depth=6", "--segments"}, {pipeFds[1], terminal.Terminal()});
    ::close(pipeFds[1]);
    terminal.CloseTerminal();
    std::string shown;
    terminal.ReadUntil(shown, " %");
    ASSERT_NE(shown.find(" %"), std::string::npos) << shown;
    const std::string segments = Drain(pipeFds[0]);
    ::close(pipeFds[0]);
    EXPECT_EQ(WaitForExit(child), 0);
    terminal.ReadUntil(shown);
    EXPECT_EQ(Lines(segments).size(), 12288u);

    // "\r[###   ]  37 %" lines, then the clearing: "\r", blanks as wide as the bar, "\r".
    ASSERT_EQ(shown.rfind("\r[", 0), 0u) << shown;
    const std::size_t bar = shown.find("] ");
    ASSERT_NE(bar, std::string::npos) << shown;
    const std::size_t width = shown.find(" %") + 2;  // the whole line without its "\r"
    const std::string cleared = "\r" + std::string(width - 1, ' ') + "\r";
    ASSERT_GE(shown.size(), cleared.size());
    EXPECT_EQ(shown.substr(shown.size() - cleared.size()), cleared)
        << "the last bytes blank the bar's line";
    EXPECT_EQ(shown.find('\n'), std::string::npos) << "one line, redrawn in place";
}

TEST(Terminal, ShortWorkShowsNoBar) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Ready());
    TempFolder folder;
    const pid_t child =
        StartRender({"--size", "16x16", "-o", folder.File("a.bmp")}, {-1, terminal.Terminal()});
    terminal.CloseTerminal();
    std::string shown;
    terminal.ReadUntil(shown);
    EXPECT_EQ(WaitForExit(child), 0);
    // A run this short ends well before the bar's half second on any machine the tests run on.
    EXPECT_EQ(shown, "");
}

TEST(Terminal, AnImageIsNotWrittenIntoATerminal) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Ready());
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = StartRender({"--size", "16x16", "-o", "-", "--format", "png"},
                                    {terminal.Terminal(), pipeFds[1]});
    ::close(pipeFds[1]);
    terminal.CloseTerminal();
    const std::string err = Drain(pipeFds[0]);
    ::close(pipeFds[0]);
    std::string shown;
    terminal.ReadUntil(shown);
    EXPECT_EQ(WaitForExit(child), 2);
    EXPECT_EQ(shown, "") << "no byte of the image reached the terminal";
    EXPECT_EQ(Lines(err).size(), 1u) << err;
    EXPECT_NE(err.find("-o -"), std::string::npos) << err;
    EXPECT_NE(err.find("terminal"), std::string::npos) << err;
}

// What a terminal would obey in the program's output: a C0 control other than the line end, DEL,
// a C1 control written in UTF-8 (C2 80 to C2 9F), a bidi embedding, override or isolate (E2 80
// AA to AE, E2 81 A6 to A9). The offset of the first one, or npos.
std::size_t FirstControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = [&](std::size_t k) {
            return k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
        };
        if ((b(i) < 0x20 && b(i) != '\n') || b(i) == 0x7F ||
            (b(i) == 0xC2 && b(i + 1) < 0xA0 && b(i + 1) >= 0x80) ||
            (b(i) == 0xE2 && b(i + 1) == 0x80 && b(i + 2) >= 0xAA && b(i + 2) <= 0xAE) ||
            (b(i) == 0xE2 && b(i + 1) == 0x81 && b(i + 2) >= 0xA6 && b(i + 2) <= 0xA9)) {
            return i;
        }
    }
    return std::string::npos;
}

// A document's name and the names and values in it reach standard output and standard error
// with their controls shown as escapes, and a long value is quoted in part.
TEST(Terminal, TextFromAFileOrItsNameDrivesNoTerminal) {
    TempFolder folder;
    auto write = [&folder](const std::string& name, const std::string& bytes) {
        std::ofstream(folder.File(name), std::ios::binary) << bytes;
        return folder.File(name);
    };
    const std::string evil = write("evil\x1b]0;TITLE\x07\x1b[2J.lsys",
                                   "lsys 1\naxiom: F\nangle: 90\ndepth: x\nF -> F\n");
    const std::string c1 = write("c1.lsys",
                                 "lsys 1\nname: a\xc2\x9b"
                                 "2Jb\xe2\x80\xae"
                                 "evil\naxiom: F\n"
                                 "angle: 90\ndepth: 1\nF -> F\n");
    const std::string latin1 = write("c1.l",
                                     "Na\x9b"
                                     "2Jme {\n Angle 6\n Axiom F\n}\n");
    const std::string big =
        write("bigangle.lsys",
              "lsys 1\naxiom: F\nangle: " + std::string(1'000'000, '9') + "x\ndepth: 1\nF -> F\n");
    const std::string taken = write("taken.l",
                                    "A\x9b {\n Angle 6\n Axiom F\n}\n"
                                    "a\x9b {\n Angle 6\n Axiom F\n}\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string shown;  // in stdout or stderr
    } cases[] = {
        {{evil, "--stats"}, 1, "evil\\x1B]0;TITLE\\x07\\x1B[2J.lsys', line 4"},
        {{evil, folder.File("missing\x1b[2J.lsys"), "--stats"}, 1, "missing\\x1B[2J.lsys"},
        {{c1, "--list"}, 0, "a\\x9B2Jb\\u{202E}evil\n"},
        {{c1, "--stats"}, 0, "system: a\\x9B2Jb\\u{202E}evil\n"},
        {{latin1, "--list"}, 0, "Na\\x9B2Jme\n"},
        {{big, "--stats"}, 1, "'" + std::string(40, '9') + "...'"},
        // The later entry of a taken name is left out, and the line that says so is escaped.
        {{taken, "--list"}, 0, "'a\\x9B' is taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CommandResult r = RunRender(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(FirstControl(r.out), std::string::npos) << r.out.substr(0, 300);
        EXPECT_EQ(FirstControl(r.err), std::string::npos) << r.err.substr(0, 300);
        EXPECT_NE((r.out + r.err).find(c.shown), std::string::npos)
            << r.out << r.err.substr(0, 300);
        for (const std::string& line : Lines(r.err)) {
            EXPECT_LT(line.size(), 400u) << line.substr(0, 300);
        }
    }
}

}  // namespace
