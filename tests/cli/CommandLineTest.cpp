// zorvik-render's command line as the tools of its ecosystem read theirs: both forms of a
// value, "--", "-" for standard output, several documents with %n, and the usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "RenderOptions.h"
#include "zorvik/core/Version.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder named after it, so that tests run side by side do not touch each
// other's files. WriteDocument fills the folder by running the program itself, and Path, Read and
// FilesInFolder look at what a run left behind.
class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        m_dir =
            fs::path(ZORVIK_TEST_TMP) /
            ("line-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was broken off may have left files here, which would upset the checks that
        // count files or expect none.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::string Read(const std::string& name) const { return ReadBytes(Path(name)); }
    // A document of one segment from (x0, 0), so that each document draws a picture of its own.
    void WriteDocument(const std::string& name, const std::string& x0) const {
        // depth=0 leaves the start string F unreplaced, hence one segment. A failed ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_EQ(RunRender({"--set", "atom=F", "--set", "depth=0", "--set", "x0=" + x0, "--set",
                             "y0=0", "--save-frc", Path(name)})
                      .status,
                  0);
    }
    std::size_t FilesInFolder() const {
        // Counts direct entries only: a subfolder is one entry, whatever it holds.
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
};

// Checks what usage errors have in common: status 2, nothing on standard output and one line on
// standard error, which must contain each text of named. With any other number of lines the ASSERT
// returns before the texts are searched.
void ExpectUsageError(const CommandResult& r, const std::vector<std::string>& named) {
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    for (const std::string& text : named) {
        EXPECT_NE(r.err.find(text), std::string::npos) << "'" << text << "' in " << r.err;
    }
}

TEST_F(CommandLine, NoActionIsAUsageLineOnStandardErrorAndStatusTwo) {
    ExpectUsageError(RunRender({}), {"usage: zorvik-render", "-o", "--segments", "--stats"});
    WriteDocument("a.frc", "0");
    ExpectUsageError(RunRender({Path("a.frc")}), {"usage: zorvik-render"});
    ExpectUsageError(RunRender({"--set", "depth=3"}), {"usage: zorvik-render"});
}

TEST_F(CommandLine, VersionIsTheProjectVersion) {
    CommandResult r = RunRender({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("zorvik-render ") + zorvik::kVersion + "\n");
    EXPECT_TRUE(r.err.empty());
    // The version the header gives is the one of project(VERSION ...), which the build passes
    // to this test by itself.
    EXPECT_EQ(std::string(zorvik::kVersion), ZORVIK_PROJECT_VERSION);
}

TEST_F(CommandLine, HelpShowsExamplesAndTheValueForms) {
    CommandResult r = RunRender({"-h"});
    EXPECT_EQ(r.status, 0);
    for (const char* text : {"Examples:", "%n", "--name=VALUE", "--version", "-o -"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
    // Every option of the table is in the help.
    for (const RenderOption& option : RenderOptionTable()) {
        // The names come from the program's own option table, so an option added there without a
        // word in the help makes this fail.
        EXPECT_NE(r.out.find(std::string(option.name)), std::string::npos) << option.name;
    }
}

TEST_F(CommandLine, EveryFormOfAValueGivesTheSameFile) {
    // Values come as a separate argument, after an equals sign, or joined straight to -o; the
    // third form also changes the order of the options.
    const std::vector<std::vector<std::string>> forms = {
        {"--size", "40x30", "--bits", "8", "-o", Path("a.bmp")},
        {"--size=40x30", "--bits=8", "-o" + Path("b.bmp")},
        {"-o", Path("c.bmp"), "--bits=8", "--size", "40x30"},
    };
    for (const auto& args : forms) {
        CommandResult r = RunRender(args);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string a = Read("a.bmp");
    // File header 14, info header 40, a palette of 256 entries of 4 bytes, and 30 rows of 40
    // bytes: 14 + 40 + 1024 + 1200 = 2278. BMP rows are padded to a multiple of 4, and 40 already
    // is one.
    EXPECT_EQ(a.size(), 14u + 40u + 4u * 256u + 40u * 30u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two binary files.
    EXPECT_TRUE(Read("b.bmp") == a);
    EXPECT_TRUE(Read("c.bmp") == a);
}

TEST_F(CommandLine, DoubleDashEndsTheOptions) {
    WriteDocument("-x.frc", "7");
    WriteDocument("--stats", "9");
    // The run starts in m_dir so that the document can be given by its bare name; with the full
    // path the argument would not begin with a dash.
    CommandResult r = RunRender({"--segments", "--", "-x.frc"}, m_dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // The segment starts at (7, 0) and goes one step of 1000 to the right: 7 + 1000 = 1007.
    EXPECT_EQ(r.out, "7 0 1007 0\n");
    // After "--" even an option's name is a document.
    r = RunRender({"--segments", "--", "--stats"}, m_dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "9 0 1009 0\n");
    // Before it, a name that starts with a dash is an unknown option.
    ExpectUsageError(RunRender({"--segments", "-x.frc"}, m_dir), {"-x.frc"});
}

TEST_F(CommandLine, DashWritesTheImageToStandardOutput) {
    ASSERT_EQ(RunRender({"--size=64x48", "-o", Path("file.bmp")}).status, 0);
    // Standard output has no name to tell the format by: --format says it.
    CommandResult r = RunRender({"--size=64x48", "-o", "-", "--format", "bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == Read("file.bmp"));
    EXPECT_FALSE(fs::exists(m_dir / "-"));
    ExpectUsageError(RunRender({"--size=64x48", "-o", "-"}), {"-o -", "--format"});
    // The statistics move to standard error, so that standard output holds only the image.
    r = RunRender({"--size=64x48", "-o", "-", "--format=bmp", "--stats"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == Read("file.bmp"));
    EXPECT_NE(r.err.find("segments: 768\n"), std::string::npos) << r.err;
    // The list of segments goes to standard output too, and the image cannot share it.
    ExpectUsageError(RunRender({"-o", "-", "--segments"}), {"-o -", "--segments"});
    ExpectUsageError(RunRender({"--save-frc", "-"}, m_dir), {"--save-frc", "'-'"});
    EXPECT_FALSE(fs::exists(m_dir / "-"));
}

TEST_F(CommandLine, ErrorsNameTheOptionAndTheValue) {
    // args is the command line, named the texts its message must hold. An option left without its
    // value is reported with its placeholder: -o with OUT.bmp, --size with WxH.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> named;
    } cases[] = {
        {{"--size=80x", "-o", "x.bmp"}, {"--size", "'80x'"}},
        {{"--size=", "-o", "x.bmp"}, {"--size", "''"}},
        {{"--bits", "40", "-o", "x.bmp"}, {"--bits", "'40'"}},
        {{"--set=depth=deep", "--stats"}, {"--set", "depth=deep"}},
        {{"--stats=yes"}, {"--stats", "--stats=yes"}},
        {{"-hx"}, {"-hx"}},
        {{"--stats", "-o"}, {"-o", "OUT.bmp"}},
        {{"--stats", "--size"}, {"--size", "WxH"}},
        {{"--size", "10x10", "--stats"}, {"--size", "-o"}},
        {{"--stats", ""}, {"empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.front());
        // The bare name x.bmp would land in m_dir, so the count after the loop shows that none of
        // these runs wrote it.
        ExpectUsageError(RunRender(c.args, m_dir), c.named);
    }
    EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(CommandLine, SeveralDocumentsAreEachWrittenUnderTheirOwnName) {
    WriteDocument("a.frc", "0");
    WriteDocument("b.frc", "3000");
    fs::create_directories(m_dir / "out");
    // %n becomes a and then b, so this one run writes four files: out/a.bmp, out/b.bmp,
    // out/a-copy.frc and out/b-copy.frc.
    CommandResult r = RunRender({Path("a.frc"), Path("b.frc"), "--size", "32x32", "-o",
                                 Path("out/%n.bmp"), "--save-frc", Path("out/%n-copy.frc")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        const std::string document = Path(std::string(name) + ".frc");
        // one.bmp is replaced on each pass by a run for a single document, which must give the
        // same bytes as the joint run.
        ASSERT_EQ(RunRender({document, "--size", "32x32", "-o", Path("one.bmp")}).status, 0);
        EXPECT_TRUE(Read("out/" + std::string(name) + ".bmp") == Read("one.bmp"));
        EXPECT_TRUE(Read("out/" + std::string(name) + "-copy.frc") == ReadBytes(document));
    }
    EXPECT_TRUE(Read("out/a-copy.frc") != Read("out/b-copy.frc")) << "each its own picture";

    r = RunRender({Path("a.frc"), Path("b.frc"), "--stats"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("document: " + Path("a.frc") + "\nsegments: 1\n"), std::string::npos);
    EXPECT_NE(r.out.find("document: " + Path("b.frc") + "\nsegments: 1\n"), std::string::npos);
}

TEST_F(CommandLine, OutputNamesThatCannotTellDocumentsApartAreUsageErrors) {
    WriteDocument("a.frc", "0");
    fs::create_directories(m_dir / "other");
    WriteDocument("other/a.frc", "5");
    WriteDocument("b.frc", "5");
    // Two kinds of clash are covered: documents that lead to one output name, as a.frc and
    // other/a.frc both give a.bmp, and two outputs of one run that name one file. The second kind
    // must be found after %n is filled in, and even when the paths are spelt differently, as with
    // the added dot folder.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> named;
    } cases[] = {
        {{Path("a.frc"), Path("b.frc"), "-o", Path("x.bmp")}, {"-o", "x.bmp", "%n"}},
        {{Path("a.frc"), Path("b.frc"), "--stats", "--save-ini", Path("x.ini")},
         {"--save-ini", "%n"}},
        {{Path("a.frc"), Path("other/a.frc"), "-o", Path("%n.bmp")}, {"a.frc", "a.bmp"}},
        {{"-o", Path("%n.bmp")}, {"%n", "no document"}},
        {{Path("a.frc"), Path("b.frc"), "--segments"}, {"--segments"}},
        // "%%n" is a percent sign and an n, not the document's name.
        {{Path("a.frc"), Path("b.frc"), "-o", Path("%%n.bmp")}, {"%n"}},
        // Two outputs of one run that name one file: the second would replace the first.
        {{"-o", Path("same.bmp"), "--save-frc", Path("same.bmp")},
         {"-o", "--save-frc", "same.bmp"}},
        {{"--save-frc", Path("same"), "--save-ini", (m_dir / "." / "same").string()},
         {"--save-frc", "--save-ini", "same"}},
        {{Path("a.frc"), Path("b.frc"), "-o", Path("%n.x.bmp"), "--save-ini", Path("%n.x.bmp")},
         {"-o", "--save-ini", "a.x.bmp"}},
        {{Path("b.frc"), "-o", Path("%n.bmp"), "--save-frc", Path("b.bmp")},
         {"-o", "--save-frc", "b.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.front());
        ExpectUsageError(RunRender(c.args), c.named);
    }
    // The folder other counts as one entry, so three means that the errors came before any output
    // was made.
    EXPECT_EQ(FilesInFolder(), 3u) << "nothing was written beside a.frc, b.frc and other/";
}

TEST_F(CommandLine, ADocumentThatCannotBeReadDoesNotStopTheOthers) {
    WriteDocument("b.frc", "0");
    CommandResult r = RunRender({Path("missing.frc"), Path("b.frc"), "-o", Path("%n.bmp")});
    // Status 1 tells a failed document from a usage error, which gives 2. The missing document
    // comes first, so b.bmp proves that the run went on.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.frc"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(m_dir / "b.bmp"));
    EXPECT_FALSE(fs::exists(m_dir / "missing.bmp"));
}

// The base name drops the folder and only the last extension: drawings/star.frc gives star,
// a.b.frc gives a.b. A pattern is read from left to right, so %%n is a percent sign followed by a
// plain n, and a percent sign before another character, or at the end, stands for itself.
TEST(OutputName, PercentNIsTheBaseNameAndPercentPercentAPercent) {
    struct Case {
        const char* pattern;
        const char* document;
        const char* name;
        bool namesTheDocument;
    } cases[] = {
        {"%n.bmp", "drawings/star.frc", "star.bmp", true},
        {"out/%n-%n.bmp", "a.b.frc", "out/a.b-a.b.bmp", true},
        {"100%%-%n", "x", "100%-x", true},
        {"%%n", "star.frc", "%n", false},
        {"50%.bmp", "star.frc", "50%.bmp", false},
        {"end%", "star.frc", "end%", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandOutputName(c.pattern, c.document), c.name) << c.pattern;
        EXPECT_EQ(NamesTheDocument(c.pattern), c.namesTheDocument) << c.pattern;
    }
}

}  // namespace
