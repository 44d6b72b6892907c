#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "zorvik/document/DocumentFormat.h"

namespace {

// The extension of the last component decides, in any case; a dot in a folder's name or at
// the start of a file's name is no extension.
TEST(DocumentFormatTest, TheNamesExtensionDecidesTheFormat) {
    struct Case {
        const char* path;
        std::optional<DocumentFormat> format;
    };
    const Case cases[] = {
        {"star.frc", DocumentFormat::Frc},
        {"/home/u/STAR.FRC", DocumentFormat::Frc},
        {"snow.png", DocumentFormat::Png},
        {"snow.Png", DocumentFormat::Png},
        {"snow.png.frc", DocumentFormat::Frc},
        {"snow.frc.png", DocumentFormat::Png},
        {"plants.lsys", DocumentFormat::LsysText},
        {"PLANTS.Lsys", DocumentFormat::LsysText},
        {"fractint.l", DocumentFormat::LCollection},
        {"FRACTINT.L", DocumentFormat::LCollection},
        {"plants.lsys~", std::nullopt},
        {"plants.ls", std::nullopt},
        {"picture.bmp", std::nullopt},
        {"picture", std::nullopt},
        {"pictures.png/star", std::nullopt},
        {"/tmp/.png", std::nullopt},
        {"star.frc~", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentFormatFromName(c.path), c.format) << c.path;
    }
}

// The completions offer, as documents, exactly the names that tell a format: one glob for each
// format, and none that the reader would then not take by its name.
TEST(DocumentFormatTest, TheDocumentGlobsAreTheNamesThatTellAFormat) {
    const std::vector<std::string> globs = DocumentNameGlobs();
    std::set<DocumentFormat> named;
    for (const std::string& glob : globs) {
        ASSERT_EQ(glob.rfind("*.", 0), 0U) << glob;
        const std::optional<DocumentFormat> format = DocumentFormatFromName("any" + glob.substr(1));
        ASSERT_TRUE(format.has_value()) << glob;
        EXPECT_TRUE(named.insert(*format).second) << glob;
    }
    EXPECT_EQ(named,
              (std::set<DocumentFormat>{DocumentFormat::Frc, DocumentFormat::Png,
                                        DocumentFormat::LsysText, DocumentFormat::LCollection}));
}

std::string ExampleBytes(const char* name) {
    std::ifstream in(std::filesystem::path(ZORVIK_SOURCE_DIR) / "examples" / name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file without a telling name is told by its content, in this order: the PNG signature, the
// text of L-systems (its `lsys N` line), a `.l` collection (its first entry's `NAME {`), then
// the ten fields of a .frc that end exactly at the file's end. Anything else is none of them.
TEST(DocumentFormatTest, ANameWithoutAKnownExtensionIsToldByItsContentOrRefused) {
    const std::string frc = ExampleBytes("02-koch-snowflake.frc");
    const std::string lsys = ExampleBytes("23-plants-and-curves.lsys");
    ASSERT_FALSE(frc.empty());
    ASSERT_FALSE(lsys.empty());
    std::string noise;
    for (int i = 0; i < 4096; ++i) {
        noise += static_cast<char>((i * 7919 + 13) % 251);
    }
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<DocumentFormat> format;
    };
    const Case cases[] = {
        {"a PNG signature", std::string("\x89PNG\r\n\x1a\n", 8) + "rest", DocumentFormat::Png},
        {"an .lsys", lsys, DocumentFormat::LsysText},
        {"an .lsys after a BOM and comments", "\xEF\xBB\xBF# c\n\n  lsys 1\n",
         DocumentFormat::LsysText},
        {"a .l entry", "Koch {\n Angle 6\n Axiom F\n}\n", DocumentFormat::LCollection},
        {"a .l entry after comments", "; old\n\n  ;more\r\nKoch1 { ; c\n Angle 6\n}\n",
         DocumentFormat::LCollection},
        {"a .l entry named with blanks", "Two Words {\n}\n", DocumentFormat::LCollection},
        {"a .frc", frc, DocumentFormat::Frc},
        {"a .frc and one byte more", frc + "x", std::nullopt},
        {"a .frc cut short", frc.substr(0, frc.size() - 1), std::nullopt},
        {"noise", noise, std::nullopt},
        {"an empty file", "", std::nullopt},
        {"blank lines", "\n\n  \n", std::nullopt},
        {"a word", "lsys\n", std::nullopt},
        {"a brace alone", "{\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentFormatFromContent(c.bytes), c.format) << c.what;
        EXPECT_EQ(DocumentFormatOf("plain.txt", c.bytes), c.format) << c.what;
    }
    // A name that tells the format decides, whatever follows the fields.
    EXPECT_EQ(DocumentFormatOf("a.frc", frc + "x"), DocumentFormat::Frc);
    EXPECT_EQ(DocumentFormatOf("a.FRC", noise), DocumentFormat::Frc);
    EXPECT_EQ(DocumentFormatOf("a.lsys", frc), DocumentFormat::LsysText);
}

TEST(DocumentFormatTest, TheFrcNameOfAnImageReplacesOnlyTheLastExtension) {
    EXPECT_EQ(WithFrcExtension("/p/snow.png"), "/p/snow.frc");
    EXPECT_EQ(WithFrcExtension("/p/snow.v2.PNG"), "/p/snow.v2.frc");
    EXPECT_EQ(WithFrcExtension("/p.d/snow"), "/p.d/snow.frc");
    EXPECT_EQ(WithFrcExtension("/p/.hidden"), "/p/.hidden.frc");
    EXPECT_EQ(WithLsysExtension("/p/fractint.l"), "/p/fractint.lsys");
    EXPECT_EQ(WithLsysExtension("/p.l/plants"), "/p.l/plants.lsys");
}

}  // namespace
