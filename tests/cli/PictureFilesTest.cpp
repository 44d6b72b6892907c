/*
 * Runs zorvik-render as a child process on small files in a scratch folder and checks its exit
 * status, its messages and what it leaves on disk. Most checks work by difference: the built-in
 * settings text is the base, WithLine changes single lines of it, and SettingsAfter has the
 * program write out the picture it ended up with, so that precedence and round trips become string
 * comparisons. The failure tests expect status 1 for a file that cannot be read or written and 2
 * for a misused option, each with one line on standard error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandRunner.h"

namespace {

namespace fs = std::filesystem;

// Fourteen lines, with no line end after the last. Tests address them by number from 1: 5 is the
// atom, 9 the angle, 10 is x0 and 14 the depth.
const std::string kBuiltInSettings =
    "1000\n10\n1000\nendl\nF++F++F\nF-F++F-F\n\n\n60\n-37000\n21000\n133000\n0\n4";

// A folder of its own for each test.
class PictureFiles : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests running at the same time in separate
        // processes do not share a folder.
        m_dir =
            fs::path(ZORVIK_TEST_TMP) /
            ("files-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed skips TearDown; its leftovers would upset the tests that count the
        // folder's files.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a child process reads it.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const { return ReadBytes(Path(name)); }

    // Runs zorvik-render and asserts success; the settings file it writes tells what it had.
    std::string SettingsAfter(std::vector<std::string> args) {
        // Appended last, and overwritten by each call, so one test can call this repeatedly.
        args.insert(args.end(), {"--save-ini", Path("after.ini")});
        CommandResult r = RunRender(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return Read("after.ini");
    }

    fs::path m_dir;
};

// Replaces one line, counted from 1, and keeps the rest, including whether the text ends in a line
// end. The line must exist, as the index is not checked: for the built-in settings 1 to 14.
std::string WithLine(std::string settings, int line, const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = settings.find('\n', start);
        // On the last line end is npos; the count is then larger than what is left, and substr
        // stops at the end of the text.
        lines.push_back(settings.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    lines[static_cast<std::size_t>(line - 1)] = text;
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // No line end after the last piece: a text that ended in one gave an empty last piece,
        // which restores it.
        joined += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    }
    return joined;
}

TEST_F(PictureFiles, BuiltInPictureIsSavedAsTheFiftyOneBytesAndTheSettingsLines) {
    CommandResult r = RunRender({"--save-frc", Path("p.frc"), "--save-ini", Path("p.ini")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    const std::string frc = Read("p.frc");
    ASSERT_EQ(frc.size(), 51u);
    // A string is stored as a length byte and its characters: 7, then the seven of the atom, 8
    // bytes together.
    EXPECT_EQ(frc.substr(0, 8),
              "\x07"
              "F++F++F");
    // The last four bytes are y0, low byte first: 21000 is 0x5208, stored as 08 52 00 00.
    EXPECT_EQ(frc.substr(47), std::string("\x08\x52\x00\x00", 4));
    EXPECT_EQ(Read("p.ini"), kBuiltInSettings);
    EXPECT_EQ(fs::file_size(m_dir / "p.frc"), 51u);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2)
        << "no temporary file is left behind";
}

TEST_F(PictureFiles, PictureComesFromBuiltInThenDocumentThenSettingsThenSet) {
    ASSERT_EQ(
        RunRender({"--set", "depth=2", "--set", "atom=F", "--save-frc", Path("d2.frc")}).status, 0);
    Write("d3.ini", WithLine(WithLine(kBuiltInSettings, 14, "3"), 1, "250"));

    EXPECT_EQ(SettingsAfter({Path("d2.frc")}),
              WithLine(WithLine(kBuiltInSettings, 14, "2"), 5, "F"));
    // The settings file replaces all ten parameters of the document, and gives the steps.
    EXPECT_EQ(SettingsAfter({Path("d2.frc"), "--ini", Path("d3.ini")}),
              WithLine(WithLine(kBuiltInSettings, 14, "3"), 1, "250"));
    // --set stands before both files here and still wins: precedence goes by the kind of source,
    // not by the order of the arguments.
    EXPECT_EQ(SettingsAfter({"--set", "depth=1", Path("d2.frc"), "--ini", Path("d3.ini")}),
              WithLine(WithLine(kBuiltInSettings, 14, "1"), 1, "250"));
    EXPECT_EQ(SettingsAfter({"--ini=" + Path("d3.ini"), "--set", "x0=5"}),
              WithLine(WithLine(WithLine(kBuiltInSettings, 14, "3"), 1, "250"), 10, "5"));
}

TEST_F(PictureFiles, DocumentPictureIsTheOneDrawn) {
    ASSERT_EQ(RunRender({"--set", "depth=0", "--set", "atom=F", "--set", "x0=0", "--set", "y0=0",
                         "--save-frc", Path("one.frc")})
                  .status,
              0);
    CommandResult r = RunRender({Path("one.frc"), "--segments"});
    ASSERT_EQ(r.status, 0) << r.err;
    // At depth 0 the atom F is drawn as it is, one segment from the origin. The built-in picture
    // would give 3 * 4^4 = 768 segments, so a document that was ignored would show.
    EXPECT_EQ(r.out, "0 0 1000 0\n");
}

TEST_F(PictureFiles, SettingsFileRoundTripsThroughTheRenderer) {
    // Values at the edges: spaces around and inside the atom, a string of 500 characters, both
    // limits of a 32-bit integer, a negative number and one in exponent form.
    const std::string settings = "250\n22.5\n-4\nanything\n F F \n" + std::string(500, 'F') +
                                 "\n\nY\n25.7143\n-2147483648\n2147483647\n1\n1e-05\n0";
    Write("in.ini", settings);
    EXPECT_EQ(SettingsAfter({"--ini", Path("in.ini")}), WithLine(settings, 4, "endl"));
    std::string crlf;
    for (char c : settings) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // Windows line ends, and one more after the last line, must read as the same settings.
    Write("crlf.ini", crlf + "\r\n");
    EXPECT_EQ(SettingsAfter({"--ini", Path("crlf.ini")}), WithLine(settings, 4, "endl"));
}

TEST_F(PictureFiles, UnreadableFilesAreExitOneWithOneLineAndWriteNothing) {
    ASSERT_EQ(RunRender({"--save-frc", Path("whole.frc")}).status, 0);
    // Thirty bytes end just before the depth: atom 8, angle 8, fString 9, scale 4 and the empty
    // xString 1. That is why the message names field 6.
    Write("cut.frc", Read("whole.frc").substr(0, 30));
    Write("short.ini", "1000\n10\n1000\nendl\n");
    Write("bad.ini", WithLine(kBuiltInSettings, 9, "sixty"));
    struct Case {
        std::vector<std::string> args;
        std::string named;
        std::string what;
    } cases[] = {
        {{Path("missing.frc")}, Path("missing.frc"), "No such file"},
        {{Path("cut.frc")}, Path("cut.frc"), "field 6, the depth"},
        {{m_dir.string()}, m_dir.string(), "Is a directory"},
        {{"--ini", Path("missing.ini")}, Path("missing.ini"), "No such file"},
        {{"--ini", Path("short.ini")}, Path("short.ini"), "line 5"},
        {{"--ini", Path("bad.ini")}, Path("bad.ini"), "line 9: 'sixty'"},
        {{Path("whole.frc"), "--ini", Path("bad.ini")}, Path("bad.ini"), "line 9"},
    };
    for (Case& c : cases) {
        // Every case also asks for both saves, so a file written before all the input has been
        // read would be found below.
        c.args.insert(c.args.end(), {"--save-frc", Path("out.frc"), "--save-ini", Path("out.ini")});
        CommandResult r = RunRender(c.args);
        EXPECT_EQ(r.status, 1) << c.named;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("'" + c.named + "'"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.what), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(Path("out.frc"))) << c.named;
        EXPECT_FALSE(fs::exists(Path("out.ini"))) << c.named;
    }
}

TEST_F(PictureFiles, AFailedSaveIsExitOneAndKeepsTheOldFile) {
    Write("old.frc", "old");
    Write("plain", "x");
    struct Case {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--save-frc", Path("plain/p.frc")}, Path("plain/p.frc")},
        {{"--save-ini", Path("none/p.ini")}, Path("none/p.ini")},
        {{"--save-frc", m_dir.string()}, m_dir.string()},
    };
    // The targets fail in three ways: a regular file stands where a folder is needed, the folder
    // does not exist, and the target is itself a folder.
    for (const Case& c : cases) {
        CommandResult r = RunRender(c.args);
        EXPECT_EQ(r.status, 1) << c.named;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("'" + c.named + "'"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Read("old.frc"), "old");
    // Just old.frc and plain: the failed saves left nothing in this folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

TEST_F(PictureFiles, FileOptionsWithoutAFileAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {{{"--ini"}, "--ini"},
                 {{"--save-frc"}, "--save-frc"},
                 {{"--save-ini="}, "--save-ini"},
                 {{"a.frc", "b.frc", "--save-frc", Path("x.frc")}, "%n"},
                 {{"--save-frc", Path("x.frc"), "--set", "depth=x"}, "depth"}};
    for (const Case& c : cases) {
        CommandResult r = RunRender(c.args);
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
    // Two cases name this file as a valid target; the usage error has to come before anything is
    // saved.
    EXPECT_FALSE(fs::exists(Path("x.frc")));
    CommandResult help = RunRender({"--help"});
    for (const char* option : {"FILE.frc", "--ini", "--save-frc", "--save-ini"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
