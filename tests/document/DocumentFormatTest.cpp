#include <gtest/gtest.h>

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

TEST(DocumentFormatTest, TheFrcNameOfAnImageReplacesOnlyTheLastExtension) {
    EXPECT_EQ(WithFrcExtension("/p/snow.png"), "/p/snow.frc");
    EXPECT_EQ(WithFrcExtension("/p/snow.v2.PNG"), "/p/snow.v2.frc");
    EXPECT_EQ(WithFrcExtension("/p.d/snow"), "/p.d/snow.frc");
    EXPECT_EQ(WithFrcExtension("/p/.hidden"), "/p/.hidden.frc");
    EXPECT_EQ(WithLsysExtension("/p/fractint.l"), "/p/fractint.lsys");
    EXPECT_EQ(WithLsysExtension("/p.l/plants"), "/p.l/plants.lsys");
}

}  // namespace
