/*
 * Runs zorvik-render as a separate process and checks its exit status, standard output and error
 * text. Most tests go through RunRender, which collects all three. The last two fork by hand
 * instead, because they need a standard output that fails: a full device or a pipe without a
 * reader. Expected segments come from fixed numbers or from RunPlain, a second interpreter whose
 * points are compared line by line. Status 2 stands for bad arguments and status 1 for a run that
 * failed, with one line on standard error in both cases.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "CommandRunner.h"
#include "FileBytes.h"
#include "PlainInterpreter.h"
#include "TempFolder.h"

namespace {

// The atom has 3 F and each of the 4 levels replaces an F by 4, so 3 * 256 = 768. The coordinates
// fit a cut towards zero after each step: 21000 + 866.03 gives 21866, and going down again 21866 -
// 866.03 gives 20999, not 21000.
TEST(RenderSegments, BuiltInPictureGives768LinesOfFourNumbers) {
    CommandResult r = RunRender({"--segments"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 768u);
    EXPECT_EQ(lines[0], "-37000 21000 -36000 21000");
    EXPECT_EQ(lines[1], "-36000 21000 -35499 21866");
    EXPECT_EQ(lines[2], "-35499 21866 -34998 20999");
    EXPECT_EQ(lines[3], "-34998 20999 -33998 20999");
    EXPECT_EQ(lines[4], "-33998 20999 -33497 21865");
    // The inner rfind finds the last space and the outer one the space before it, which leaves the
    // last two numbers. The closed curve ends 99 and 6 units away from its start at -37000 21000,
    // because the cuts add up over the steps.
    EXPECT_EQ(lines.back().substr(lines.back().rfind(' ', lines.back().rfind(' ') - 1) + 1),
              "-36901 20994");
    EXPECT_TRUE(r.err.empty());
}

// Pictures whose points leave the 32-bit range: the lines are the plain expansion's in 64-bit
// numbers, and --stats gives their box without drawing.
TEST(RenderSegments, PicturesBeyondThe32BitRangePrintTheirExact64BitPoints) {
    // The same name=value strings feed the command line and, through the chain of ifs below, the
    // picture given to RunPlain, so the two sides cannot drift apart.
    struct Case {
        std::vector<std::string> sets;
        CLSystem picture;
    };
    std::vector<Case> cases(3);
    // The starts lie close to the 32-bit limits: 2147482000 is 1647 below the maximum, so two
    // steps of 1000 to the right leave the range. The third case starts on the minimum itself and
    // heads further down on both axes.
    cases[0].sets = {"atom=FX",  "fString=F", "xString=X+YF+", "yString=-FX-Y",
                     "angle=90", "depth=12",  "x0=2147482000", "y0=-2147482000"};
    cases[1].sets = {"depth=6", "x0=2147470000", "y0=2147470000"};
    cases[2].sets = {"atom=F",         "fString=FFFF",   "startAngle=225", "depth=8",
                     "x0=-2147483648", "y0=-2147483648", "angle=180"};
    int compared = 0;
    for (Case& c : cases) {
        std::vector<std::string> args;
        for (const std::string& set : c.sets) {
            args.push_back("--set");
            args.push_back(set);
            // Splits at the first equals sign. A name that none of the ifs below knows would leave
            // the picture at its default and show as a mismatch.
            const std::string name = set.substr(0, set.find('='));
            const std::string value = set.substr(set.find('=') + 1);
            if (name == "atom")
                c.picture.SetAtom(value.c_str());
            if (name == "fString")
                c.picture.SetFString(value.c_str());
            if (name == "xString")
                c.picture.SetXString(value.c_str());
            if (name == "yString")
                c.picture.SetYString(value.c_str());
            if (name == "angle")
                c.picture.m_angle = std::stod(value);
            if (name == "startAngle")
                c.picture.m_startAngle = std::stod(value);
            if (name == "depth")
                c.picture.m_depth = std::stoi(value);
            if (name == "x0")
                c.picture.m_x0 = static_cast<std::int32_t>(std::stoll(value));
            if (name == "y0")
                c.picture.m_y0 = static_cast<std::int32_t>(std::stoll(value));
        }
        const Plain plain = RunPlain(c.picture, 50000000);
        // A budget used up would mean an expansion that was cut short, and the comparison would
        // then be against part of a picture.
        ASSERT_GT(plain.budget, 0u);
        std::string expected;
        // The box starts from the first point and then takes in only the end points. That is
        // enough because these pictures have no brackets, so each segment starts where the last
        // one ended. A bracketed picture would need the start points too.
        std::int64_t minX = plain.out[0].from.x, maxX = minX;
        std::int64_t minY = plain.out[0].from.y, maxY = minY;
        // Shows that the case really leaves the 32-bit range. Without it, a changed start or depth
        // could turn this into an ordinary picture and the test would still pass.
        bool beyond = false;
        for (const Plain::Segment& s : plain.out) {
            expected += std::to_string(s.from.x) + " " + std::to_string(s.from.y) + " " +
                        std::to_string(s.to.x) + " " + std::to_string(s.to.y) + "\n";
            minX = std::min(minX, s.to.x);
            maxX = std::max(maxX, s.to.x);
            minY = std::min(minY, s.to.y);
            maxY = std::max(maxY, s.to.y);
            beyond = beyond || s.to.x > INT32_MAX || s.to.y > INT32_MAX || s.to.x < INT32_MIN ||
                     s.to.y < INT32_MIN;
        }
        EXPECT_TRUE(beyond) << c.sets[0];
        args.push_back("--segments");
        CommandResult r = RunRender(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected) << c.sets[0];

        // Replaces --segments, the last argument, so the second run has exactly the same picture.
        args.back() = "--stats";
        CommandResult stats = RunRender(args);
        ASSERT_EQ(stats.status, 0) << stats.err;
        const std::string box = "bounds: x " + std::to_string(minX) + ".." + std::to_string(maxX) +
                                ", y " + std::to_string(minY) + ".." + std::to_string(maxY) + "\n";
        EXPECT_NE(stats.out.find(box), std::string::npos) << stats.out << box;
        EXPECT_NE(stats.out.find("segments: " + std::to_string(plain.out.size()) + "\n"),
                  std::string::npos)
            << stats.out;
        EXPECT_NE(stats.out.find("table bytes: "), std::string::npos);
        ++compared;
    }
    // Guards against a loop that compared fewer pictures than intended.
    EXPECT_EQ(compared, 3);
}

// The later x0=0 wins over x0=5, and --set=y0=0 is the joined spelling, whose value has an equals
// sign of its own. Depth 0 draws the atom as it stands. The third line starts at 1000 0 again
// because the closing bracket restores the position from before the branch.
TEST(RenderSegments, SetChangesTheParametersInOrder) {
    CommandResult r = RunRender({"--set", "angle=90", "--set", "depth=0", "--set", "x0=5", "--set",
                                 "x0=0", "--set=y0=0", "--set", "atom=F[+F]F", "--segments"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0 0 1000 0\n1000 0 1000 -999\n1000 0 2000 0\n");
}

// The depth is kept as text since it goes straight onto the command line.
struct CountCase {
    const char* depth;
    std::size_t lines;
};

// The count is 3 * 4^depth, for example 3 * 1024 = 3072 at depth 5. A negative depth draws the
// same 3 lines as depth 0.
TEST(RenderSegments, DepthCountsMatchTheSnowflake) {
    for (CountCase c : {CountCase{"0", 3}, CountCase{"1", 12}, CountCase{"2", 48},
                        CountCase{"3", 192}, CountCase{"5", 3072}, CountCase{"-3", 3}}) {
        CommandResult r = RunRender({"--set", std::string("depth=") + c.depth, "--segments"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(r.out).size(), c.lines) << "depth " << c.depth;
    }
}

// One step of 1000 from a chosen point. Results a hair off a whole number show the cut towards
// zero: at 180 degrees x ends at -999 rather than -1000, and y moves from -5000 to -4999. Rounding
// to the nearest number instead would change these lines.
TEST(RenderSegments, SingleStepsAtTheDocumentedHeadings) {
    struct Case {
        const char* heading;
        const char* x0;
        const char* y0;
        const char* line;
    } cases[] = {{"0", "0", "0", "0 0 1000 0\n"},
                 {"60", "0", "0", "0 0 500 866\n"},
                 {"90", "-37000", "21000", "-37000 21000 -36999 22000\n"},
                 {"180", "0", "-5000", "0 -5000 -999 -4999\n"}};
    for (const Case& c : cases) {
        CommandResult r = RunRender(
            {"--set", "atom=F", "--set", "depth=0", "--set", std::string("startAngle=") + c.heading,
             "--set", std::string("x0=") + c.x0, "--set", std::string("y0=") + c.y0, "--segments"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.line) << "heading " << c.heading;
    }
}

TEST(RenderStats, ReportsCountAndBoundingBox) {
    CommandResult r = RunRender({"--stats"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("segments: 768\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bounds: x -37000..44082, y -49246..44352\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("time: "), std::string::npos);
}

// Depth 11 gives 3 * 4^11 = 12582912 segments. In the second run F is replaced by itself a million
// times and stays one segment, so the work is all in the levels; a draw that used the call stack
// for each level could overflow it.
TEST(RenderStats, TenMillionSegmentsAndAMillionLevelsRunToTheEnd) {
    CommandResult big = RunRender({"--set", "depth=11", "--stats"});
    ASSERT_EQ(big.status, 0) << big.err;
    EXPECT_NE(big.out.find("segments: 12582912\n"), std::string::npos) << big.out;

    CommandResult deep =
        RunRender({"--set", "atom=F", "--set", "fString=F", "--set", "depth=1000000", "--stats"});
    ASSERT_EQ(deep.status, 0) << deep.err;
    EXPECT_NE(deep.out.find("segments: 1\n"), std::string::npos) << deep.out;
}

// Bounds of any size: the snowflake at depth 100 reaches points of 199 bits, printed exactly,
// with the peak of the tables and their bound.
TEST(RenderStats, DeepPicturesHaveExactBoundsOfAnySize) {
    CommandResult r = RunRender({"--set", "depth=100", "--stats"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find("bounds: x -37000..");
    ASSERT_NE(at, std::string::npos) << r.out;
    // Cuts out the digits between the two dots and the comma. The number stays text because no
    // built-in integer holds 199 bits. The ideal curve would be only about 1000 * 3^100 wide, 51
    // digits; the rest of the 60 comes from the cut at each step, summed over 3 * 4^100 segments.
    const std::size_t from = at + std::string("bounds: x -37000..").size();
    const std::string maxX = r.out.substr(from, r.out.find(',', from) - from);
    EXPECT_EQ(maxX.size(), 60u) << maxX;  // 5.1 * 10^59, just under 2^199
    EXPECT_EQ(maxX.find_first_not_of("0123456789"), std::string::npos) << maxX;
    EXPECT_NE(r.out.find("(bound "), std::string::npos) << r.out;
}

// The chain X -> "YF", Y -> "XF" at the deepest depth would take a frame per level: the draw,
// the bounds pass and the image in every format stop at the memory bound with one line and
// status 1, and no image is written: a file that was there stays as it was.
TEST(RenderStats, APictureBeyondTheMemoryBoundIsOneLineAndStatusOne) {
    const std::vector<std::string> chain = {"--set", "atom=X",     "--set", "xString=YF",
                                            "--set", "yString=XF", "--set", "depth=2147483647"};
    TempFolder folder;
    // Entries that start with a dash are passed as options, and the others are names of image
    // files to write. fitted.pdf is there to run the PDF export with --fit as well.
    for (const char* what : {"--stats", "--segments", "chain.bmp", "chain.png", "chain.svg",
                             "chain.pdf", "fitted.pdf"}) {
        SCOPED_TRACE(what);
        std::vector<std::string> args = chain;
        const bool image = what[0] != '-';
        const std::string out = folder.File(what);
        if (image) {
            // The old content goes in before the run, so both a replaced and a deleted file would
            // be noticed afterwards.
            WriteBytes(out, "the old picture");
            args.insert(args.end(), {"-o", out});
            if (std::string(what) == "fitted.pdf") {
                args.push_back("--fit");
            }
        } else {
            args.push_back(what);
        }
        CommandResult r = RunRender(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("memory bound"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        if (image) {
            EXPECT_TRUE(ReadBytes(out) == "the old picture");
        }
    }
    // Five image names were used and each file existed beforehand, so a sixth entry could only be
    // something the program left behind.
    EXPECT_EQ(EntryCount(folder.Path()), 5) << "no temporary file left";
}

// Values must be taken whole: 2.5 is no integer depth, 99999999999 exceeds 32 bits, 12abc has a
// tail, and the blank in "angle= 12" is refused although the usual C conversions skip it. The line
// has to name the faulty argument, and nothing may reach standard output.
TEST(RenderUsageErrors, BadInputIsExitTwoWithOneLineNamingIt) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--set", "depth=2.5"}, "depth"},   {{"--set", "scale=99999999999"}, "scale"},
        {{"--set", "angle=12abc"}, "angle"}, {{"--set", "angle= 12"}, "angle"},
        {{"--set", "colour=red"}, "colour"}, {{"--set"}, "--set"},
        {{"--set", "noequals"}, "noequals"}, {{"--frobnicate"}, "--frobnicate"},
    };
    for (const Case& c : cases) {
        CommandResult r = RunRender(c.args);
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_TRUE(r.out.empty()) << c.named;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

TEST(RenderUsage, HelpListsTheOptions) {
    CommandResult r = RunRender({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--set", "--segments", "--stats", "--help"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

// 0xC0 and 0xFF never occur in valid UTF-8, so an argument converted or checked as text would fail
// here. They, the blanks and the small f draw nothing, which leaves the single line of the F.
TEST(RenderSegments, StringsAreTakenAsRawBytes) {
    CommandResult r = RunRender({"--set", "atom=F \xC0\xFF f", "--set", "depth=0", "--segments"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 1u);
}

// The help and the statistics written to a full disk ended with exit status 0, as if they had
// arrived; only the segments were checked. Every run that cannot write its standard output is
// exit status 1 now, with the reason.
TEST(RenderOutput, AStandardOutputThatCannotBeWrittenIsAFailure) {
    const std::filesystem::path errPath =
        std::filesystem::path(ZORVIK_TEST_TMP) / ("full-err" + std::to_string(getpid()));
    // The folder has to exist before the text document is written and before the child opens its
    // error file, as neither creates it.
    std::filesystem::create_directories(errPath.parent_path());
    const std::string text = errPath.string() + ".lsys";
    std::ofstream(text) << "lsys 1\naxiom: F\nangle: 90\ndepth: 4\nF -> F+F-F-F+F\n";
    const std::string image =
        "zorvik-render: could not write the image to standard output: No space left on device\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the whole of stderr, or its start when it ends in "..."
    } cases[] = {
        {{"--help"},
         "zorvik-render: could not write to standard output: No space left on device\n"},
        {{"--stats"},
         "zorvik-render: could not write to standard output: No space left on device\n"},
        // The segments of a picture and of a text document say why, as the other writes do.
        {{"--segments"},
         "zorvik-render: could not write the segments to standard output: No space left on "
         "device\n"},
        {{text, "--segments"},
         "zorvik-render: could not write the segments to standard output: No space left on "
         "device\n"},
        // An image on standard output cannot be taken back: the run fails and says why, an
        // image small enough to stay in the stream's buffer as soon as it is done too.
        {{"-o", "-", "--format", "png"}, image},
        {{"-o", "-", "--format", "bmp"}, image},
        {{"-o", "-", "--format", "svg"}, image},
        {{"-o", "-", "--format", "pdf"}, image},
        {{"-o", "-", "--format", "png", "--size", "8x8"}, image},
        {{"-o", "-", "--format", "png", "--size", "3000x3000"}, image},
        {{text, "-o", "-", "--format", "pdf"}, image},
        {{text, "-o", "-", "--format", "png"}, image},
        {{text, "-o", "-", "--format", "svg", "--size", "8x8"}, image},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        SCOPED_TRACE(c.args.front());
        // Forks by hand because descriptor 1 must already point to the failing device when the
        // program starts.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // /dev/full opens normally but fails each write with "No space left on device".
            // Buffered output may therefore fail only when it is flushed, which is why small
            // outputs such as --help and the 8x8 images are among the cases.
            const int full = open("/dev/full", O_WRONLY);
            if (full < 0 || dup2(full, 1) < 0 || !std::freopen(errPath.c_str(), "wb", stderr)) {
                // 126 differs from the expected 1, so a setup that failed is not mistaken for the
                // failure under test. _exit also skips the exit handlers and buffers inherited
                // from the test process.
                _exit(126);
            }
            ExecRender(c.args);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal has no exit status, so this is checked before WEXITSTATUS is
        // read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // Read only after the child has ended, when its error text is complete. Opening with "wb"
        // empties the file for each case, so no message carries over from the one before.
        const std::string err = ReadBytes(errPath);
        if (c.message.ends_with("...")) {
            const std::string start = c.message.substr(0, c.message.size() - 3);
            EXPECT_EQ(err.substr(0, start.size()), start) << err;
            EXPECT_EQ(Lines(err).size(), 1u) << err;
        } else {
            EXPECT_EQ(err, c.message);
        }
    }
    std::filesystem::remove(errPath);
    std::filesystem::remove(text);
}

// A reader that leaves (`| head`) closed the pipe: the write's signal ended the program
// without a word (status 141), so a run whose output was cut looked like a finished one to a
// script that checks for status 1. The write fails instead, and the run says so.
TEST(RenderOutput, APipeClosedByItsReaderIsAFailureWithTheReason) {
    const std::filesystem::path errPath =
        std::filesystem::path(ZORVIK_TEST_TMP) / ("pipe-err" + std::to_string(getpid()));
    std::filesystem::create_directories(errPath.parent_path());
    const std::string text = errPath.string() + ".lsys";
    // Each level turns one F into three, so depth 30 means 3^30, about 2 * 10^14 segments. If the
    // failed write did not stop the draw, the test would hang instead of failing.
    std::ofstream(text) << "lsys 1\naxiom: F\nangle: 90\ndepth: 30\nF -> F+F-F\n";
    // The draws of the first two take hours: the failed write stops them.
    const std::vector<std::string> cases[] = {
        {"--set", "depth=40", "--segments"},
        {text, "--segments"},
        {"--segments"},
        {"-o", "-", "--format", "png", "--size", "2000x2000"},
        {"--stats"},
        // An image says it is the image that could not be written, a small one too.
        {"-o", "-", "--format", "bmp", "--size", "8x8"},
        {"-o", "-", "--format", "svg"},
        {"-o", "-", "--format", "pdf"},
        {text, "-o", "-", "--format", "png", "--size", "8x8"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.back());
        SCOPED_TRACE(args.front());
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Closed before the fork, so the child does not inherit a read end. One open copy anywhere
        // would count as a reader, and writes would fill the pipe and then block instead of
        // failing.
        close(fds[0]);  // nobody reads
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a shell starts a command: SIGPIPE at its default.
            std::signal(SIGPIPE, SIG_DFL);
            if (dup2(fds[1], 1) < 0 || !std::freopen(errPath.c_str(), "wb", stderr)) {
                _exit(126);
            }
            ExecRender(args);
        }
        // The parent's own copy of the write end is of no use once the child has its own, and
        // keeping it would leak a descriptor for each case.
        close(fds[1]);
        EXPECT_EQ(WaitForExit(child), 1);
        const std::string err = ReadBytes(errPath);
        EXPECT_EQ(Lines(err).size(), 1u) << err;
        // rfind with position 0 can match only at the start, so this is a prefix test. What could
        // not be written differs between the segments, the statistics and an image, and only the
        // image's wording is checked in full below.
        EXPECT_EQ(err.rfind("zorvik-render: could not write ", 0), 0u) << err;
        EXPECT_NE(err.find("Broken pipe"), std::string::npos) << err;
        if (std::find(args.begin(), args.end(), "-o") != args.end()) {
            EXPECT_EQ(err,
                      "zorvik-render: could not write the image to standard output: Broken "
                      "pipe\n");
        }
    }
    std::filesystem::remove(errPath);
    std::filesystem::remove(text);
}

}  // namespace
