// A text document keeps its text: the window's changes edit their key lines and nothing else,
// a `.frc` picture goes to text and back bit for bit, and `.l` collections open as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "PlainTextExpander.h"
#include "TempFolder.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using zorvik::document::FrcPictureText;
using zorvik::document::LsysDocument;
using zorvik::document::PictureFieldsFromSystem;
using zorvik::document::ReadLCollectionText;
using zorvik::document::ReadLsysText;
using zorvik::engine::Dialect;
using zorvik::engine::ViewDefinition;

// Far above the words of the public collections at depth 3.
constexpr std::size_t kPlainSymbols = std::size_t{1} << 22;

constexpr const char* kTwoSystems =
    "lsys 1\r\n"
    "# two curves\r\n"
    "angle: 90   # shared\r\n"
    "depth: 3\r\n"
    "name: Koch\r\n"
    "axiom: F-F-F-F\r\n"
    "n=2, \xCE\xB4=90\r\n"
    "F -> F-F+F+FF-F-F+F\r\n"
    "name: Dragon\r\n"
    "axiom: FX\r\n"
    "X -> X+YF+\r\n"
    "Y -> -FX-Y";  // no line end at the end

TEST(LsysDocument, AChangeEditsItsKeyLineAndLeavesEveryOtherByte) {
    LsysDocument document;
    ASSERT_FALSE(document.Read(kTwoSystems, "curves.lsys"));
    const std::string before = document.Text();
    EXPECT_EQ(before, kTwoSystems) << "opened and kept byte for byte";

    // Koch's own depth stands in the book's shared line: only its value changes.
    ASSERT_FALSE(document.SetDepth(0, 12));
    std::string expected = before;
    expected.replace(expected.find("n=2"), 3, "n=12");
    EXPECT_EQ(document.Text(), expected);
    EXPECT_EQ(document.Systems()[0].depth, 12);
    EXPECT_EQ(document.Systems()[1].depth, 3) << "the other system keeps the shared depth";

    // The dragon takes the shared depth: it gets a line of its own after its name, with the
    // file's CR LF.
    ASSERT_FALSE(document.SetDepth(1, 10));
    expected.replace(expected.find("name: Dragon\r\n"), 14, "name: Dragon\r\ndepth: 10\r\n");
    EXPECT_EQ(document.Text(), expected);
    EXPECT_EQ(document.Systems()[1].depth, 10);
    EXPECT_EQ(document.Systems()[0].depth, 12);

    ASSERT_FALSE(document.SetHeading(1, -22.5));
    ASSERT_FALSE(document.SetSeed(1, 4294967295u));
    ASSERT_FALSE(document.SetView(1, ViewDefinition{-1.5, 0.1, 40}));
    EXPECT_EQ(document.Systems()[1].heading, -22.5);
    EXPECT_EQ(document.Systems()[1].seed, 4294967295u);
    ASSERT_TRUE(document.Systems()[1].view);
    EXPECT_EQ(document.Systems()[1].view->centreX, -1.5);
    EXPECT_EQ(document.Systems()[1].view->centreY, 0.1);
    EXPECT_EQ(document.Systems()[1].view->width, 40.0);
    ASSERT_FALSE(document.SetView(1, ViewDefinition{2, 3, 0.25}));
    EXPECT_NE(document.Text().find("view: 2 3 0.25\r\n"), std::string::npos) << document.Text();
    EXPECT_EQ(document.Text().find("view: -1.5"), std::string::npos) << "edited, not added";
    EXPECT_EQ(document.Text().substr(document.Text().size() - 12), "\r\nY -> -FX-Y")
        << "the last line is still the last, without a line end";
}

TEST(LsysDocument, AChangeTheFormatCannotHoldChangesNothing) {
    LsysDocument document;
    ASSERT_FALSE(document.Read(kTwoSystems, "curves.lsys"));
    EXPECT_TRUE(document.SetDepth(0, -1));
    EXPECT_TRUE(document.SetView(0, ViewDefinition{0, 0, 0}));
    EXPECT_TRUE(document.SetStart(0, 1, 2)) << "start: is the frc dialect's";
    EXPECT_TRUE(document.SetDepth(2, 1)) << "there is no third system";
    EXPECT_EQ(document.Text(), kTwoSystems);
}

TEST(LsysDocument, ALoneSystemWithoutALastLineEndGetsItsNewLineAfterTheHeader) {
    LsysDocument document;
    ASSERT_FALSE(document.Read("lsys 1", "empty.lsys") == std::nullopt);
    ASSERT_FALSE(document.Read("lsys 1\naxiom: F\nangle: 60\ndepth: 1", "lone.lsys"));
    ASSERT_FALSE(document.SetSeed(0, 9));
    EXPECT_EQ(document.Text(), "lsys 1\nseed: 9\naxiom: F\nangle: 60\ndepth: 1");
    ASSERT_FALSE(document.Read("lsys 1", "a.lsys") == std::nullopt);
}

TEST(LsysDocument, AFileOpenedAndSavedUnchangedIsTheSameBytes) {
    TempFolder folder;
    const std::string original = std::string("\xEF\xBB\xBF") + kTwoSystems + "\n\n# end\t \n";
    WriteBytes(folder.File("in.lsys"), original);
    LsysDocument document;
    std::string error;
    ASSERT_TRUE(zorvik::document::ReadTextDocumentFile(folder.File("in.lsys"), document, error))
        << error;
    ASSERT_TRUE(zorvik::document::WriteTextDocumentFile(folder.File("out.lsys"), document, error))
        << error;
    EXPECT_EQ(ReadBytes(folder.File("out.lsys")), original);
    EXPECT_FALSE(zorvik::document::ReadTextDocumentFile(folder.File("none.lsys"), document, error));
    EXPECT_NE(error.find("none.lsys"), std::string::npos) << error;
    EXPECT_EQ(document.Text(), original) << "a file that cannot be read changes nothing";
}

PictureFields Picture(const char* atom, double angle, double heading, std::int32_t depth) {
    PictureFields picture = BuiltInPicture();
    picture.m_atom = CString(atom);
    picture.m_angle = angle;
    picture.m_startAngle = heading;
    picture.m_depth = depth;
    return picture;
}

double NaNWithBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(FrcLsysText, EveryPictureComesBackBitForBit) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    std::vector<PictureFields> pictures = {
        BuiltInPicture(),
        Picture("F", 25.714285714285715, -0.0, -7),
        Picture("", 1e-300, std::numeric_limits<double>::infinity(),
                std::numeric_limits<std::int32_t>::min()),
        Picture("\"#:,\\ x", -std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<std::int32_t>::max()),
        Picture("F", NaNWithBits(0xFFF0000000000001ull), NaNWithBits(0x7FF00000DEADBEEFull), 3),
    };
    pictures[1].m_fString = CString(everyByte);
    pictures[2].m_xString = CString("depth: 3, angle: 1 # not a key");
    pictures[2].m_x0 = std::numeric_limits<std::int32_t>::min();
    pictures[2].m_y0 = std::numeric_limits<std::int32_t>::max();
    pictures[2].m_scale = -1;
    pictures[3].m_yString = CString(" F -> G : 0.5 ");
    for (const PictureFields& picture : pictures) {
        const std::string text = FrcPictureText(picture);
        SCOPED_TRACE(text);
        const auto result = ReadLsysText(text, "picture.lsys");
        ASSERT_FALSE(result.error) << result.error->message;
        ASSERT_EQ(result.systems.size(), 1u);
        EXPECT_EQ(result.systems[0].dialect, Dialect::Frc);
        PictureFields back;
        ASSERT_TRUE(PictureFieldsFromSystem(result.systems[0], back));
        EXPECT_TRUE(back == picture) << "bit for bit, NaN payloads and the sign of 0 included";
        EXPECT_EQ(FrcPictureText(back), text);
        for (const char c : text) {
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << "plain ASCII lines";
        }
    }
}

TEST(FrcLsysText, WritesTheShortestDecimalsAndReadsAHandWrittenRecord) {
    EXPECT_EQ(zorvik::document::ShortestDoubleText(0.1), "0.1");
    EXPECT_EQ(zorvik::document::ShortestDoubleText(-0.0), "-0");
    EXPECT_EQ(zorvik::document::ShortestDoubleText(1e-5), "1e-05");
    EXPECT_EQ(zorvik::document::ShortestDoubleText(NaNWithBits(0x7FF8000000000000ull)),
              "nan(0x8000000000000)");
    EXPECT_EQ(zorvik::document::ShortestDoubleText(NaNWithBits(0xFFF0000000000001ull)),
              "-nan(0x1)");
    const auto result = ReadLsysText(
        "lsys 1\n"
        "dialect: FRC\n"
        "axiom: \"F#\"   # the '#' inside the quotes is the string's\n"
        "angle: nan\n"
        "depth: -3\n"
        "start: -5 6\n"
        "scale: 7\n"
        "Y -> \"\\x41\\\\\"\n",
        "hand.lsys");
    ASSERT_FALSE(result.error) << result.error->message;
    PictureFields picture;
    ASSERT_TRUE(PictureFieldsFromSystem(result.systems[0], picture));
    EXPECT_EQ(picture.m_atom.Bytes(), "F#");
    EXPECT_TRUE(std::isnan(picture.m_angle));
    EXPECT_EQ(picture.m_startAngle, 0.0) << "the heading defaults to 0";
    EXPECT_EQ(picture.m_depth, -3);
    EXPECT_EQ(picture.m_x0, -5);
    EXPECT_EQ(picture.m_y0, 6);
    EXPECT_EQ(picture.m_scale, 7);
    EXPECT_EQ(picture.m_fString.Bytes(), "") << "a rule left out is empty";
    EXPECT_EQ(picture.m_yString.Bytes(), "A\\");
    EXPECT_FALSE(PictureFieldsFromSystem(
        ReadLsysText("lsys 1\naxiom: F\nangle: 1\nn: 1\n", "a").systems[0], picture));
}

TEST(FrcLsysText, TheWindowsChangesOfAFrcTextAreItsStartScaleDepthAndHeading) {
    LsysDocument document;
    ASSERT_FALSE(document.Read(FrcPictureText(BuiltInPicture()), "star.lsys"));
    ASSERT_FALSE(document.SetStart(0, -5, 2147483647));
    ASSERT_FALSE(document.SetScale(0, 77));
    ASSERT_FALSE(document.SetDepth(0, -7)) << "any 32-bit depth in frc";
    ASSERT_FALSE(document.SetHeading(0, -0.0));
    EXPECT_TRUE(document.SetSeed(0, 3)) << "no stochastic rules in frc";
    EXPECT_TRUE(document.SetView(0, ViewDefinition{0, 0, 1})) << "frc is shown as a .frc is";
    EXPECT_TRUE(document.SetDepth(0, std::int64_t{1} << 31));
    PictureFields picture;
    ASSERT_TRUE(PictureFieldsFromSystem(document.Systems()[0], picture));
    PictureFields expected = BuiltInPicture();
    expected.m_x0 = -5;
    expected.m_y0 = 2147483647;
    expected.m_scale = 77;
    expected.m_depth = -7;
    expected.m_startAngle = -0.0;
    EXPECT_TRUE(picture == expected);
    EXPECT_EQ(document.Text(), FrcPictureText(expected)) << "edited in place, line for line";
}

constexpr const char* kCollection =
    "; a collection\n"
    "Koch1 { ; Adrian\n"
    "; from the book\n"
    "  Angle 6\n"
    "  Axiom F--F--F\n"
    "  F=F+F--F+F ; the rule\n"
    "  }\n"
    "\n"
    "comment {\n"
    "  not a system\n"
    "}\n"
    "{ a block\n"
    "without a name }\n"
    "Snow{ angle=12;\n"
    "  AXIOM fx\n"
    "  x=++f!x\n"
    "  f=\n"
    "  X=@IQ3|\n"
    "  }\n";

TEST(LCollection, OpensAsTextOfTheFractintDialectKeepingNamesRulesAndComments) {
    LsysDocument document;
    ASSERT_FALSE(document.Read(kCollection, "two.l", true));
    EXPECT_TRUE(document.FromCollection());
    ASSERT_EQ(document.Systems().size(), 2u);
    const auto& koch = document.Systems()[0];
    EXPECT_EQ(koch.name, "Koch1");
    EXPECT_EQ(koch.dialect, Dialect::Fractint);
    EXPECT_EQ(koch.angle, 6.0);
    EXPECT_EQ(koch.depth, 4);
    EXPECT_EQ(koch.axiom, U"F--F--F");
    const auto& snow = document.Systems()[1];
    EXPECT_EQ(snow.name, "Snow");
    EXPECT_EQ(snow.angle, 12.0);
    ASSERT_EQ(snow.rules.size(), 2u);
    EXPECT_EQ(snow.rules[0].successor, U"++f!x@IQ3|") << "the rules of x joined in order";
    EXPECT_EQ(snow.rules[1].successor, U"");
    const std::string& text = document.Text();
    for (const char* kept :
         {"# a collection", "name: Koch1", "# Adrian", "# from the book",
          "F -> F+F--F+F # the rule", "# not a system", "# a block", "x -> ++f!x@IQ3|", "f ->"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    }
    // The text is `.lsys`: read as such it gives the same systems, and it edits as one.
    const auto again = ReadLsysText(text, "two.lsys");
    ASSERT_FALSE(again.error) << again.error->message;
    EXPECT_EQ(again.systems[1].rules[0].successor, snow.rules[0].successor);
    ASSERT_FALSE(document.SetDepth(1, 6));
    EXPECT_EQ(document.Systems()[1].depth, 6);
}

TEST(LCollection, AnOldLatin1FileWithCrLfKeepsItsCommentsInUtf8) {
    LsysDocument document;
    ASSERT_FALSE(
        document.Read("Caf\xE9 { ; \xA9 1990\r\n angle 4\r\n axiom F\r\n}\r\n", "old.l", true));
    ASSERT_EQ(document.Systems().size(), 1u);
    EXPECT_EQ(document.Systems()[0].name, "Caf\xC3\xA9");
    EXPECT_NE(document.Text().find("# \xC2\xA9 1990\n"), std::string::npos) << document.Text();
    EXPECT_EQ(document.Text().find('\r'), std::string::npos);
}

// A collection with no good entry is an error at its first bad entry's fault.
TEST(LCollection, ACollectionOfBadEntriesOnlyNamesTheLineAndColumnOfTheFault) {
    struct Case {
        const char* text;
        int line;
        int column;
    };
    const Case cases[] = {
        {"A {\n Angle 60\n Axiom F\n}\n", 2, 8},          // past 50 turns
        {"A {\n Angle 6\n Axiom F\n FF=F\n}\n", 4, 2},    // a rule of two symbols
        {"A {\n Angle 6\n Axiom F\n +=F\n}\n", 4, 2},     // a rule of a command
        {"A {\n Angle 6\n Axiom F#\n}\n", 3, 9},          // what `.lsys` cannot hold
        {"A {\n Axiom F\n}\n", 1, 1},                     // no angle
        {"A {\n Angle 6\n Axiom F\n", 1, 1},              // no closing brace
        {"A {\n Angle 99\n}\nB {\n Angle 7\n}\n", 2, 8},  // the first of two
        {"; nothing\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = ReadLCollectionText(c.text, "bad.l");
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->line, c.line) << result.error->message;
        EXPECT_EQ(result.error->column, c.column) << result.error->message;
        EXPECT_NE(result.error->message.find("'bad.l', line "), std::string::npos);
        LsysDocument document;
        EXPECT_TRUE(document.Read(c.text, "bad.l", true));
        zorvik::SetMessageLanguage(zorvik::MessageLanguage::Russian);
        const auto russian = ReadLCollectionText(c.text, "bad.l");
        zorvik::SetMessageLanguage(zorvik::MessageLanguage::English);
        ASSERT_TRUE(russian.error);
        const std::string english = result.error->message.substr(result.error->message.find(": "));
        EXPECT_EQ(russian.error->message.find(english), std::string::npos)
            << russian.error->message;
    }
}

// A bad entry is left out and named with its line, column and reason; the good ones open, and
// the text keeps every line of the bad one as a comment, so saving it loses nothing.
TEST(LCollection, ABadEntryIsLeftOutWithItsLineAndTheRestOpen) {
    struct Bad {
        const char* name;
        int line;
        int column;
        const char* reason;  // a piece of the reason
        int from;            // the entry's first and last lines
        int to;
    };
    struct Case {
        const char* label;
        const char* text;  // "Good { Angle 4  Axiom F }" follows each
        std::vector<const char*> good;
        std::vector<Bad> bad;
    };
    const Case cases[] = {
        {"a later axiom", "Two {\n Angle 6\n Axiom F\n Axiom F++F++F\n}\n", {"Two", "Good"}, {}},
        {"an entry with no angle and an empty axiom",
         "README {\n  Axiom\n}\n",
         {"Good"},
         {{"README", 1, 1, "no Angle line", 1, 3}}},
        {"words after the angle", "Angled { Angle 6 {\n Axiom F\n}\n", {"Angled", "Good"}, {}},
        {"words after a rule", "R {\n Angle 6\n Axiom F\n F=F+F G\n}\n", {"R", "Good"}, {}},
        {"an empty axiom", "E {\n Angle 4\n Axiom\n}\n", {"E", "Good"}, {}},
        {"an angle out of range",
         "Wide {\n Angle 99\n Axiom F\n}\n",
         {"Good"},
         {{"Wide", 2, 8, "3 to 50", 1, 4}}},
        {"an unknown line",
         "U {\n Angle 6\n Axiom F\n FF=F\n}\n",
         {"Good"},
         {{"U", 4, 2, "neither Angle", 1, 5}}},
        {"no axiom", "N {\n Angle 6\n F=FF\n}\n", {"Good"}, {{"N", 1, 1, "no Axiom line", 1, 4}}},
        {"a rule for a command",
         "P {\n Angle 6\n Axiom F\n +=F\n}\n",
         {"Good"},
         {{"P", 4, 2, "+", 1, 5}}},
        {"a name taken by an earlier entry",
         "Good {\n Angle 6\n Axiom FF\n}\n",
         {"Good"},
         {{"Good", 5, 1, "taken", 5, 8}}},
        {"a name taken by a bad entry only",
         "Good {\n Angle 2\n Axiom FF\n}\n",
         {"Good"},
         {{"Good", 2, 8, "3 to 50", 1, 4}}},
        {"a character a name cannot hold",
         "Ha#sh {\n Angle 6\n Axiom F\n}\n",
         {"Good"},
         {{"Ha#sh", 1, 3, "#", 1, 4}}},
        {"two bad entries and a comment",
         "; first\nA { Angle 1\n Axiom F }\nB {\n Angle 6\n Axiom F\n QQ=F\n}\n",
         {"Good"},
         {{"A", 2, 11, "3 to 50", 2, 3}, {"B", 7, 2, "neither", 4, 8}}},
    };
    const std::string good = "Good {\n Angle 4\n Axiom F\n}\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The good entry comes last; an entry left unclosed is tried on its own below.
        const std::string text = c.text + good;
        LsysDocument document;
        const auto error = document.Read(text, "some.l", true);
        ASSERT_FALSE(error) << error->message;
        std::vector<std::string> names;
        for (const auto& system : document.Systems()) {
            names.push_back(system.name);
        }
        EXPECT_EQ(names, std::vector<std::string>(c.good.begin(), c.good.end()));
        ASSERT_EQ(document.BadEntries().size(), c.bad.size());
        for (std::size_t i = 0; i < c.bad.size(); ++i) {
            const auto& bad = document.BadEntries()[i];
            EXPECT_EQ(bad.name, c.bad[i].name);
            EXPECT_EQ(bad.line, c.bad[i].line) << bad.reason;
            EXPECT_EQ(bad.column, c.bad[i].column) << bad.reason;
            EXPECT_NE(bad.reason.find(c.bad[i].reason), std::string::npos) << bad.reason;
        }
        // Every line of a bad entry stays, as a comment; the text reads as `.lsys` to the same
        // systems and no bad entry.
        if (!c.bad.empty()) {
            std::size_t from = 0;
            for (int number = 1; from < text.size(); ++number) {
                const std::size_t end = text.find('\n', from);
                const std::string line = text.substr(from, end - from);
                from = end + 1;
                const bool inBad = std::any_of(c.bad.begin(), c.bad.end(), [&](const Bad& bad) {
                    return number >= bad.from && number <= bad.to;
                });
                if (inBad) {
                    EXPECT_NE(document.Text().find("# " + line + "\n"), std::string::npos)
                        << line << " in\n"
                        << document.Text();
                }
            }
        }
        LsysDocument again;
        ASSERT_FALSE(again.Read(document.Text(), "some.lsys")) << document.Text();
        EXPECT_EQ(again.Systems().size(), names.size());
        EXPECT_TRUE(again.BadEntries().empty());
    }
}

TEST(LCollection, AnUnclosedLastEntryIsLeftOutAndItsLinesKept) {
    LsysDocument document;
    ASSERT_FALSE(document.Read("Good {\n Angle 4\n Axiom F\n}\nOpen {\n Angle 6\n Axiom F+F\n",
                               "open.l", true));
    ASSERT_EQ(document.Systems().size(), 1u);
    ASSERT_EQ(document.BadEntries().size(), 1u);
    const auto& bad = document.BadEntries()[0];
    EXPECT_EQ(bad.name, "Open");
    EXPECT_EQ(bad.line, 5);
    EXPECT_EQ(bad.column, 1);
    EXPECT_NE(bad.reason.find("closing"), std::string::npos) << bad.reason;
    for (const char* kept : {"# Open {\n", "#  Angle 6\n", "#  Axiom F+F\n"}) {
        EXPECT_NE(document.Text().find(kept), std::string::npos) << kept << " in\n"
                                                                 << document.Text();
    }
    const std::string described = zorvik::document::DescribeBadEntry("open.l", bad);
    EXPECT_NE(described.find("'open.l', line 5, column 1"), std::string::npos) << described;
    EXPECT_NE(described.find("'Open'"), std::string::npos) << described;
    EXPECT_NE(described.find(bad.reason), std::string::npos) << described;
}

// A second Angle or Axiom in one entry replaces the first, which stays as a comment.
TEST(LCollection, TheLaterOfTwoKeysCountsAndTheEarlierStaysAsAComment) {
    LsysDocument document;
    ASSERT_FALSE(document.Read("A {\nAngle 4\nAxiom F\nAxiom G ; the second\nF=F+F\nAngle 6\n}\n",
                               "dupkey.l", true));
    ASSERT_EQ(document.Systems().size(), 1u);
    EXPECT_TRUE(document.BadEntries().empty());
    const auto& system = document.Systems()[0];
    EXPECT_EQ(system.axiom, U"G");
    EXPECT_EQ(system.angle, 6.0);
    const std::string& text = document.Text();
    for (const char* kept :
         {"# Angle 4\n", "# Axiom F\n", "axiom: G # the second\n", "angle: 6\n"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    }
    const auto again = ReadLsysText(text, "dupkey.lsys");
    ASSERT_FALSE(again.error) << again.error->message;
    EXPECT_EQ(again.systems[0].axiom, U"G");
    // The window's change of the depth edits the text as any `.lsys` text.
    ASSERT_FALSE(document.SetDepth(0, 2));
    EXPECT_EQ(document.Systems()[0].depth, 2);
}

// The public collections beside the project (never copied into it).
TEST(LCollection, EveryEntryOfThePublicCollectionsOpens) {
    const std::filesystem::path folder =
        std::filesystem::path(ZORVIK_SOURCE_DIR) / ".." / "shared" / "data" / "lsystems";
    const std::pair<const char*, std::size_t> files[] = {{"fractint.l", 69}, {"penrose.l", 13}};
    for (const auto& [name, entries] : files) {
        const std::filesystem::path path = folder / name;
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << "the public collections are not at " << folder;
        }
        SCOPED_TRACE(name);
        LsysDocument document;
        std::string error;
        ASSERT_TRUE(zorvik::document::ReadTextDocumentFile(path.string(), document, error))
            << error;
        EXPECT_EQ(document.Systems().size(), entries);
        EXPECT_TRUE(document.BadEntries().empty());
        for (std::size_t i = 0; i < document.Systems().size(); ++i) {
            SCOPED_TRACE(document.Systems()[i].name);
            // Drawn at depth 3, every entry draws what its plain expansion draws.
            ASSERT_FALSE(document.SetDepth(i, 3));
            const auto& system = document.Systems()[i];
            const auto compiled = zorvik::engine::CompileSystem(system);
            ASSERT_TRUE(compiled.system) << compiled.error->message;
            DrawContext context;
            const auto measure = zorvik::engine::MeasureSystem(*compiled.system, context);
            ASSERT_TRUE(measure.completed);
            const auto plain = zorvik::testing::ExpandPlainly(system, kPlainSymbols);
            ASSERT_TRUE(plain.ok);
            EXPECT_EQ(measure.segments.ToString(), plain.segments.get_str());
            EXPECT_EQ(measure.moves.ToString(), plain.moves.get_str());
            ASSERT_EQ(measure.bounds.has_value(), plain.drew);
            if (plain.drew) {
                EXPECT_EQ(measure.bounds->minX.ToString(), plain.minX.get_str());
                EXPECT_EQ(measure.bounds->maxX.ToString(), plain.maxX.get_str());
                EXPECT_EQ(measure.bounds->minY.ToString(), plain.minY.get_str());
                EXPECT_EQ(measure.bounds->maxY.ToString(), plain.maxY.get_str());
            }
        }
        const auto again = ReadLsysText(document.Text(), "converted.lsys");
        ASSERT_FALSE(again.error) << again.error->message;
        EXPECT_EQ(again.systems.size(), entries);
    }
}

}  // namespace
