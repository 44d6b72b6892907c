// A text document keeps its text: the window's changes edit their key lines and nothing else,
// a `.frc` picture goes to text and back bit for bit, and `.l` collections open as they are.
#include <gtest/gtest.h>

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

TEST(LCollection, NamesTheLinesAndColumnsOfTheCollectionInItsFaults) {
    struct Case {
        const char* text;
        int line;
        int column;
    };
    const Case cases[] = {
        {"A {\n Angle 60\n Axiom F\n}\n", 2, 8},           // past 50 turns
        {"A {\n Angle 6\n Axiom F\n FF=F\n}\n", 4, 2},     // a rule of two symbols
        {"A {\n Angle 6\n Axiom F\n F=F G\n}\n", 4, 6},    // text after the value
        {"A {\n Angle 6\n Axiom F\n +=F\n}\n", 7 - 3, 2},  // a rule of a command
        {"A {\n Angle 6\n Axiom F#\n}\n", 3, 9},           // what `.lsys` cannot hold
        {"A {\n Angle 6\n Axiom F\n}\na {\n Angle 6\n Axiom F\n}\n", 5, 1},
        {"A {\n Axiom F\n}\n", 1, 1},  // no angle
        {"A {\n Angle 6\n Axiom F\n", 1, 1},
        {"; nothing\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = ReadLCollectionText(c.text, "bad.l");
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->line, c.line) << result.error->message;
        EXPECT_EQ(result.error->column, c.column) << result.error->message;
        EXPECT_NE(result.error->message.find("'bad.l', line "), std::string::npos);
        zorvik::SetMessageLanguage(zorvik::MessageLanguage::Russian);
        const auto russian = ReadLCollectionText(c.text, "bad.l");
        zorvik::SetMessageLanguage(zorvik::MessageLanguage::English);
        ASSERT_TRUE(russian.error);
        const std::string english = result.error->message.substr(result.error->message.find(": "));
        EXPECT_EQ(russian.error->message.find(english), std::string::npos)
            << russian.error->message;
    }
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
