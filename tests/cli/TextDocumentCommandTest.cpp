// zorvik-render on text documents: listing and choosing systems, --set depth and seed, the
// counts of --stats, and --save-lsys, whose text of a .frc picture draws the same pixels.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "TempFolder.h"

namespace {

constexpr const char* kCollection =
    "lsys 1\n"
    "angle: 90\n"
    "depth: 0\n"
    "name: Gaps\n"
    "axiom: FfF   # two lines with a gap\n"
    "name: Koch Island\n"
    "axiom: F-F-F-F\n"
    "F -> F-F+F+FF-F-F+F\n"
    "name: Turn\n"
    "angle: 60\n"
    "axiom: F+F\n"
    "name: Moves only\n"
    "axiom: ff\n"
    "name: Bush\n"
    "angle: 25.7\n"
    "axiom: F\n"
    "F -> F[+F]F[-F]F : 0.33\n"
    "F -> F[+F]F : 0.33\n"
    "F -> F[-F]F : 0.34\n";

std::string Write(const TempFolder& folder, const std::string& name, const std::string& text) {
    const std::string path = folder.File(name);
    WriteBytes(path, text);
    return path;
}

TEST(RenderTextDocument, ListsTheSystemsAndDrawsTheOneChosenWithoutCase) {
    TempFolder folder;
    const std::string path = Write(folder, "systems.lsys", kCollection);
    CommandResult list = RunRender({path, "--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "Gaps\nKoch Island\nTurn\nMoves only\nBush\n");
    CommandResult chosen = RunRender({path, "--system", "KOCH island", "--stats"});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_NE(chosen.out.find("system: Koch Island\nsegments: 4\nmoves: 0\n"), std::string::npos)
        << chosen.out;
    CommandResult missing = RunRender({path, "--system", "Koch", "--stats"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no system named 'Koch'"), std::string::npos) << missing.err;
    CommandResult noDocument = RunRender({"--list"});
    EXPECT_EQ(noDocument.status, 2);
}

// A line of 2^d steps: at depth 999 its far end, 2^1023 units, is a double still, and the
// picture fits; at 1000 and beyond no view of doubles holds it, and the fit says so (before, the
// draw blamed the view's width, or with --fit a line of the document the user never wrote).
TEST(RenderTextDocument, APictureBeyondTheRangeOfAViewIsRefusedWithItsReason) {
    TempFolder folder;
    for (const int depth : {999, 1000, 4096}) {
        SCOPED_TRACE(depth);
        const std::string path =
            Write(folder, "line.lsys",
                  "lsys 1\nangle: 90\ndepth: " + std::to_string(depth) + "\naxiom: F\nF -> FF\n");
        for (const bool fit : {false, true}) {
            std::vector<std::string> args{path, "-o", folder.File("line.png")};
            if (fit) {
                args.push_back("--fit");
            }
            const CommandResult r = RunRender(args);
            if (depth == 999) {
                EXPECT_EQ(r.status, 0) << r.err;
            } else {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.err, "zorvik-render: '" + path +
                                     "': the picture reaches past 10^301 steps, too far for a "
                                     "view to hold\n");
            }
        }
    }
}

TEST(RenderTextDocument, StatsCountSegmentsAndMovesAndBoundTheDrawnEndsInSteps) {
    TempFolder folder;
    const std::string path = Write(folder, "systems.lsys", kCollection);
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{"--system", "gaps"}, "segments: 2\nmoves: 1\nbounds: x 0.000..0.000, y 0.000..3.000\n"},
        // 8 rules of 8 steps: the quadratic Koch island's counts at depth 2.
        {{"--system", "koch island", "--set", "depth=2"}, "segments: 256\nmoves: 0\n"},
        // The second step turns to 150 degrees: (-0.866..., 1.5).
        {{"--system", "turn"}, "segments: 2\nmoves: 0\nbounds: x -0.866..0.000, y 0.000..1.500\n"},
        {{"--system", "moves only"}, "segments: 0\nmoves: 2\nbounds: none\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {path, "--stats"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandResult r = RunRender(args);
        SCOPED_TRACE(c.args[1]);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    }
}

TEST(RenderTextDocument, ASeedGivesOnePictureAndTheSeedIsSaved) {
    TempFolder folder;
    const std::string path = Write(folder, "systems.lsys", kCollection);
    auto render = [&](const std::string& seed, const std::string& out) {
        CommandResult r =
            RunRender({path, "--system", "bush", "--set", "depth=5", "--set", "seed=" + seed, "-o",
                       folder.File(out), "--save-lsys", folder.File(out + ".lsys")});
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadBytes(folder.File(out));
    };
    const std::string first = render("42", "a.bmp");
    EXPECT_EQ(render("42", "b.bmp"), first);
    bool another = false;
    for (const char* seed : {"1", "2", "3"}) {
        another = another || render(seed, "c.bmp") != first;
    }
    EXPECT_TRUE(another) << "some other seed draws another bush";
    const std::string saved = ReadBytes(folder.File("a.bmp.lsys"));
    std::string expected = kCollection;
    expected.replace(expected.find("name: Bush\n"), 11, "name: Bush\nseed: 42\ndepth: 5\n");
    EXPECT_EQ(saved, expected) << "the key lines added after the name, the rest unchanged";
}

TEST(RenderTextDocument, RefusesWhatOnlyAFrcPictureTakes) {
    TempFolder folder;
    const std::string path = Write(folder, "systems.lsys", kCollection);
    const std::vector<std::vector<std::string>> refused = {
        {path, "--set", "atom=F", "--stats"},
        {path, "--set", "depth=-1", "--stats"},
        {path, "--save-frc", folder.File("x.frc")},
        {path, "--ini", folder.File("fract.ini"), "--stats"},
        {"--set", "seed=3", "--stats"},
        {"--set", "seed=4294967296", "--stats"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[1]);
        CommandResult r = RunRender(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(RenderTextDocument, AFrcPictureSavedAsTextDrawsTheSamePixelsAndWritesTheSameFrc) {
    TempFolder folder;
    const std::vector<std::vector<std::string>> pictures = {
        {},
        {"--set", "depth=-3", "--set", "atom=F\x01\"#\\", "--set", "angle=1e-7"},
        {"--set", "xString=F-X+", "--set", "atom=XF", "--set", "startAngle=-0", "--set",
         "x0=2147483647", "--set", "depth=9"},
    };
    for (const auto& sets : pictures) {
        SCOPED_TRACE(sets.empty() ? "built-in" : sets[1]);
        std::vector<std::string> first = sets;
        for (const char* more : {"--save-lsys", "p.lsys", "--save-frc", "p.frc", "-o", "p.bmp"}) {
            first.push_back(more);
        }
        CommandResult a = RunRender(first, folder.Path());
        ASSERT_EQ(a.status, 0) << a.err;
        CommandResult b =
            RunRender({"p.lsys", "--save-frc", "q.frc", "-o", "q.bmp", "--save-lsys", "q.lsys"},
                      folder.Path());
        ASSERT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(ReadBytes(folder.File("q.bmp")), ReadBytes(folder.File("p.bmp")));
        EXPECT_EQ(ReadBytes(folder.File("q.frc")), ReadBytes(folder.File("p.frc")));
        EXPECT_EQ(ReadBytes(folder.File("q.lsys")), ReadBytes(folder.File("p.lsys")));
        CommandResult stats = RunRender({"p.lsys", "--stats"}, folder.Path());
        CommandResult frcStats = RunRender({"p.frc", "--stats"}, folder.Path());
        EXPECT_EQ(stats.out.substr(0, stats.out.find("table bytes")),
                  frcStats.out.substr(0, frcStats.out.find("table bytes")));
    }
}

TEST(RenderTextDocument, ACollectionFileDrawsItsEntries) {
    TempFolder folder;
    const std::string path = Write(folder, "two.L",
                                   "Dragon { ; the dragon\n"
                                   "  Angle 4\n"
                                   "  Axiom FX\n"
                                   "  x=X+YF+\n"
                                   "  y=-FX-Y\n"
                                   "}\n"
                                   "Line {\n  angle 4\n  axiom FGF\n}\n");
    CommandResult list = RunRender({path, "--list"});
    EXPECT_EQ(list.out, "Dragon\nLine\n");
    CommandResult dragon = RunRender({path, "--set", "depth=10", "--stats"});
    ASSERT_EQ(dragon.status, 0) << dragon.err;
    EXPECT_NE(dragon.out.find("segments: 1024\nmoves: 0\n"), std::string::npos) << dragon.out;
    CommandResult line = RunRender({path, "--system", "line", "--stats"});
    EXPECT_NE(line.out.find("segments: 2\nmoves: 1\n"), std::string::npos) << line.out;
    CommandResult saved = RunRender({path, "--save-lsys", folder.File("two.lsys")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string text = ReadBytes(folder.File("two.lsys"));
    EXPECT_EQ(text.rfind("lsys 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("# the dragon"), std::string::npos) << text;
    CommandResult again = RunRender({folder.File("two.lsys"), "--set", "depth=10", "--stats"});
    EXPECT_EQ(again.out, dragon.out.substr(0, dragon.out.find("time:")) +
                             again.out.substr(again.out.find("time:")));
}

// A bad entry of a collection is named on standard error, one line each, and left out; the
// rest draws. A file of bad entries only fails.
TEST(RenderTextDocument, ACollectionWithBadEntriesOpensWithTheGoodOnes) {
    TempFolder folder;
    const std::string path = Write(folder, "mixed.l",
                                   "Wide {\n Angle 99\n Axiom F\n}\n"
                                   "Good {\n Angle 4\n Axiom F+F\n}\n"
                                   "Junk {\n Angle 4\n Axiom F\n Hello\n}\n"
                                   "Line {\n Angle 4\n Axiom FF\n}\n");
    const std::string wide = "zorvik-render: '" + path +
                             "', line 2, column 8: the entry 'Wide' is left out: Angle is "
                             "followed by a whole number from 3 to 50\n";
    const std::string junk = "zorvik-render: '" + path +
                             "', line 12, column 2: the entry 'Junk' is left out: 'Hello' is "
                             "neither Angle, Axiom nor a rule of one symbol\n";
    CommandResult list = RunRender({path, "--list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "Good\nLine\n");
    EXPECT_EQ(list.err, wide + junk);
    // Without --system the first good entry draws.
    CommandResult first = RunRender({path, "--stats"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("system: Good\nsegments: 2\n"), std::string::npos) << first.out;
    EXPECT_EQ(first.err, wide + junk);
    CommandResult line = RunRender({path, "--system", "LINE", "--stats"});
    EXPECT_EQ(line.status, 0) << line.err;
    EXPECT_NE(line.out.find("segments: 2\n"), std::string::npos) << line.out;
    // A bad entry asked for by name fails with its reason.
    CommandResult bad = RunRender({path, "--system", "junk", "--stats"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("the entry 'Junk' is left out: 'Hello' is neither"), std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find("--system junk"), std::string::npos) << bad.err;
    // Saved as `.lsys`, the bad entries stay as comments and the text reads strictly.
    CommandResult saved = RunRender({path, "--save-lsys", folder.File("mixed.lsys")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string text = ReadBytes(folder.File("mixed.lsys"));
    for (const char* kept : {"# Wide {\n", "#  Angle 99\n", "# Junk {\n", "#  Hello\n"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    }
    CommandResult again = RunRender({folder.File("mixed.lsys"), "--list"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "Good\nLine\n");
    EXPECT_EQ(again.err, "");

    const std::string allBad = Write(folder, "allbad.l", "Bad {\n  Angle 99\n  Axiom F\n}\n");
    CommandResult none = RunRender({allBad, "--list"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("allbad.l', line 2, column 9: Angle is followed"), std::string::npos)
        << none.err;
}

// The PDF's title is the name of the system drawn: of a collection's entry, not the
// collection's; a lone system without a name has the file's.
TEST(RenderTextDocument, APdfIsTitledWithTheSystemDrawn) {
    TempFolder folder;
    const std::string lsys = Write(folder, "systems.lsys", kCollection);
    const std::string l =
        Write(folder, "two.l", "Dragon {\n Angle 4\n Axiom FX\n}\nLine {\n angle 4\n axiom F\n}\n");
    // A picture of the fixed grammar in a collection is drawn as a .frc picture is.
    const std::string pictures =
        Write(folder, "pictures.lsys",
              "lsys 1\nname: Line\nangle: 90\ndepth: 1\naxiom: F\nname: Snowflake\ndialect: "
              "frc\naxiom: \"F++F++F\"\nangle: 60\nheading: 0\ndepth: 2\nstart: -37000 "
              "21000\nscale: 133000\nF -> \"F-F++F-F\"\nX -> \"\"\nY -> \"\"\n");
    const std::string lone =
        Write(folder, "Single.lsys", "lsys 1\nangle: 90\ndepth: 1\naxiom: F\n");
    struct Case {
        std::vector<std::string> args;
        const char* title;
    } cases[] = {{{lsys, "--system", "koch island"}, "Koch Island"},
                 {{lsys}, "Gaps"},
                 {{l, "--system", "Line"}, "Line"},
                 {{lone}, "Single"},
                 {{pictures, "--system", "Snowflake"}, "Snowflake"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", folder.File("out.pdf")});
        const CommandResult r = RunRender(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string utf16 = "/Title <FEFF";
        for (const char ch : std::string(c.title)) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            utf16 += std::string("00") + kDigits[(ch >> 4) & 0xF] + kDigits[ch & 0xF];
        }
        EXPECT_NE(ReadBytes(folder.File("out.pdf")).find(utf16 + ">"), std::string::npos);
    }
}

TEST(RenderTextDocument, AFaultOfTheFileNamesItsLineAndColumn) {
    TempFolder folder;
    const std::string path = Write(folder, "bad.lsys", "lsys 1\naxiom: F\nangle: 25,7\n");
    CommandResult r = RunRender({path, "--stats"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad.lsys', line 3, column 10: "), std::string::npos) << r.err;
}

// zorvik-render in an address space of `limit` bytes: its status (-1 for a signal, as an
// abort), and what it wrote on standard error. Unused under AddressSanitizer (below).
[[maybe_unused]] CommandResult RunRenderWithin(rlim_t limit, const std::vector<std::string>& args,
                                               const TempFolder& folder) {
    const std::string errPath = folder.File("memory-err");
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit within{limit, limit};
        if (!std::freopen(errPath.c_str(), "wb", stderr) ||
            !std::freopen("/dev/null", "wb", stdout) || ::setrlimit(RLIMIT_AS, &within) != 0) {
            ::_exit(126);
        }
        ExecRender(args);
    }
    CommandResult result;
    result.status = WaitForExit(child);
    result.err = ReadBytes(errPath);
    return result;
}

// A document too large for the memory is a message and status 1, whether the reader, the
// file's bytes or the exact numbers of a deep picture run out: never an abort. (Not under
// AddressSanitizer, whose shadow memory needs far more address space.)
TEST(RenderTextDocument, ADocumentLargerThanTheMemoryIsAMessageNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run in a limited address space";
#else
    TempFolder folder;
    const std::string brackets =
        Write(folder, "brackets.lsys",
              "lsys 1\nangle: 90\ndepth: 1\naxiom: " + std::string(2'000'000, '[') + "\n");
    std::string line;
    for (int i = 0; i < 5'000'000; ++i) {
        line += "F+";
    }
    const std::string collection =
        Write(folder, "long.l", "Long {\n  Angle 4\n  Axiom " + line + "\n  F=F\n}\n");
    const rlim_t limit = rlim_t{48} << 20;
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{brackets, "--list"}, "zorvik-render: not enough memory to read '" + brackets + "'\n"},
        {{brackets, "--stats"}, "zorvik-render: not enough memory to read '" + brackets + "'\n"},
        {{collection, "--list"}, "zorvik-render: not enough memory to read '" + collection + "'\n"},
        // The exact numbers of the bounds: GMP's allocations are where this one runs out, or
        // the draw's tables first (which of them is the machine's), each a line and status 1.
        {{std::string(ZORVIK_EXAMPLES_DIR) + "/02-koch-snowflake.frc", "--set", "depth=3000000",
          "--stats"},
         "zorvik-render: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CommandResult r = RunRenderWithin(limit, c.args, folder);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("GNU MP"), std::string::npos) << r.err;
    }
#endif
}

}  // namespace

namespace {

// A system that fails while it is drawn (its context-sensitive word passes the bound at depth
// 30) writes no image in any format: the file that was there stays, and the one line names
// the fault.
// --fit of a system that draws nothing says so, as for a .frc picture, and stores the view
// an empty picture stands in: a step about the origin.
TEST(RenderTextDocument, AFitOfNothingSaysSoAndStoresTheEmptyView) {
    TempFolder folder;
    const std::string path =
        Write(folder, "moves.lsys", "lsys 1\nangle: 90\ndepth: 2\naxiom: f+f\n");
    const std::string saved = folder.File("saved.lsys");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{path, "--fit", "--stats"},
          std::vector<std::string>{path, "--fit", "--save-lsys", saved}}) {
        const CommandResult r = RunRender(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("--fit: '" + path + "' has no segment to fit"), std::string::npos)
            << r.err;
    }
    EXPECT_NE(ReadBytes(saved).find("view: 0 0 1\n"), std::string::npos) << ReadBytes(saved);
}

TEST(RenderTextDocument, ADrawThatFailsWritesNoImage) {
    TempFolder folder;
    const std::string path = Write(folder, "growing.lsys",
                                   "lsys 1\nangle: 90\ndepth: 30\nview: 0 0 10\naxiom: FF\n"
                                   "F < F -> FF\nF > F -> FF\n");
    for (const char* name : {"out.bmp", "out.png", "out.svg", "out.pdf"}) {
        SCOPED_TRACE(name);
        const std::string out = folder.File(name);
        WriteBytes(out, "the old picture");
        CommandResult r = RunRender({path, "-o", out});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("symbols at depth"), std::string::npos) << r.err;
        // The fault is the document's, named as every other fault of its text is.
        EXPECT_EQ(r.err.rfind("zorvik-render: '" + path + "': ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(ReadBytes(out) == "the old picture");
    }
    EXPECT_EQ(EntryCount(folder.Path()), 5) << "no temporary file left";
}

// A draw that runs out of memory while an image is written names the document it draws, and
// in a collection the system, not the file being written; the old file stays. The view is
// given, so the export's draw is the first: a context-sensitive word of 4 Mi symbols.
TEST(RenderTextDocument, AnExportOutOfMemoryNamesTheDocumentAndTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run in a limited address space";
#else
    TempFolder folder;
    const std::string system = "axiom: F\nangle: 90\ndepth: 22\nview: 0 0 1\nG < F -> F\nF -> FF\n";
    const std::string single = Write(folder, "word.lsys", "lsys 1\n" + system);
    const std::string collection =
        Write(folder, "pair.lsys",
              "lsys 1\nname: Small\naxiom: F\nangle: 90\ndepth: 1\n\nname: Big word\n" + system);
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{single}, "'" + single + "'"},
        {{collection, "--system", "Big word"}, "'" + collection + "', system 'Big word'"},
    };
    for (const auto& c : cases) {
        for (const char* out : {"out.pdf", "out.png", "out.svg"}) {
            SCOPED_TRACE(c.named + " -o " + out);
            const std::string target = folder.File(out);
            WriteBytes(target, "OLD");
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"-o", target});
            const CommandResult r = RunRenderWithin(rlim_t{20} << 20, args, folder);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(r.err, "zorvik-render: " + c.named +
                                 ": not enough memory for the word of "
                                 "this system\n");
            EXPECT_EQ(ReadBytes(target), "OLD");
        }
    }
#endif
}

}  // namespace
