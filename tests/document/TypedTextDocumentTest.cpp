// The window's text document: the typed text is kept whatever it holds, the systems follow only
// the readings that succeed, the chosen system is kept by name, and the window's key edits are
// made whole or refused. And the document's files: the name's extension decides what a save
// writes, and no file receives another format's bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileBytes.h"
#include "TempFolder.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/DocumentFormat.h"
#include "zorvik/document/TypedTextDocument.h"

namespace {

using zorvik::document::LsysDocument;
using zorvik::document::TypedTextDocument;

constexpr const char* kTwoSystems =
    "lsys 1\n"
    "name: square\n"
    "axiom: F+F+F+F\n"
    "angle: 90\n"
    "depth: 2\n"
    "F -> F+F-F\n"
    "name: triangle\n"
    "axiom: F+F+F\n"
    "angle: 120\n"
    "depth: 1\n";

TypedTextDocument Opened(const char* text) {
    TypedTextDocument document;
    EXPECT_FALSE(document.Open(text, "two.lsys", false));
    return document;
}

TEST(TypedTextDocumentTest, AnErrorKeepsTheTypedTextAndTheLastGoodReading) {
    TypedTextDocument document = Opened(kTwoSystems);
    std::string broken = kTwoSystems;
    broken.replace(broken.find("angle: 90"), 9, "angle: 9,5");
    document.SetTypedText(broken);
    EXPECT_EQ(document.TypedText(), broken);
    ASSERT_TRUE(document.Error());
    EXPECT_EQ(document.Error()->line, 4);
    EXPECT_EQ(document.Reading().Text(), kTwoSystems);
    EXPECT_EQ(document.ChosenSystem()->angle, 90.0);
    // Mended, the reading follows.
    broken.replace(broken.find("9,5"), 3, "45");
    document.SetTypedText(broken);
    EXPECT_FALSE(document.Error());
    EXPECT_EQ(document.ChosenSystem()->angle, 45.0);
}

// Typing read elsewhere: a reading is taken only when it is of the text as typed now, and a
// key-line edit reads what was typed first, so no keystroke is lost.
TEST(TypedTextDocumentTest, OnlyTheReadingOfTheNewestTypedTextIsTaken) {
    TypedTextDocument document = Opened(kTwoSystems);
    std::string text = kTwoSystems;
    text.replace(text.find("angle: 90"), 9, "angle: 60");
    document.TypeText(text);
    const auto first = TypedTextDocument::ReadTyped(text, "two.lsys", document.Generation());
    text.replace(text.find("angle: 60"), 9, "angle: 45");
    document.TypeText(text);
    EXPECT_TRUE(document.ReadPending());
    EXPECT_EQ(document.ChosenSystem()->angle, 90.0) << "the last reading until one is taken";
    auto older = first;
    EXPECT_FALSE(document.ApplyRead(std::move(older)));
    EXPECT_EQ(document.ChosenSystem()->angle, 90.0);
    // A key line written now reads the typed text first.
    ASSERT_FALSE(document.EditChosen(
        [](LsysDocument& reading, std::size_t system) { return reading.SetDepth(system, 3); }));
    EXPECT_FALSE(document.ReadPending());
    EXPECT_EQ(document.ChosenSystem()->angle, 45.0);
    EXPECT_EQ(document.ChosenSystem()->depth, 3);
    EXPECT_NE(document.TypedText().find("angle: 45\ndepth: 3\n"), std::string::npos);
    // A reading that arrives after that is of an older text.
    auto late = first;
    EXPECT_FALSE(document.ApplyRead(std::move(late)));
    EXPECT_EQ(document.ChosenSystem()->depth, 3);
}

// The `name:` lines of many systems, found in one walk over the text.
TEST(TypedTextDocumentTest, TheNameLinesOfManySystemsAreTheirLines) {
    std::string text = "lsys 1\n# many\n";
    for (int i = 0; i < 10'000; ++i) {
        text += "name: S" + std::to_string(i) + "\naxiom: F\nangle: 90\ndepth: 1\n";
        if (i % 7 == 0) {
            text += "# a comment\r\n";
        }
    }
    TypedTextDocument document;
    ASSERT_FALSE(document.Open(text, "many.lsys", false));
    int line = 2;
    for (std::size_t i = 0; i < 10'000; ++i) {
        line += 1;
        ASSERT_TRUE(document.Choose(i));
        ASSERT_EQ(document.ChosenNameLine(), line) << i;
        line += 3 + (i % 7 == 0 ? 1 : 0);
    }
}

TEST(TypedTextDocumentTest, TheChosenSystemIsKeptByItsName) {
    TypedTextDocument document = Opened(kTwoSystems);
    ASSERT_TRUE(document.Choose(1));
    EXPECT_EQ(document.ChosenNameLine(), 7);
    // A system typed in before it moves it down the list: the triangle stays chosen.
    std::string text = kTwoSystems;
    text.insert(text.find("name: square"), "name: line\naxiom: F\nangle: 0\ndepth: 0\n");
    document.SetTypedText(text);
    EXPECT_EQ(document.Chosen(), 2u);
    EXPECT_EQ(document.ChosenSystem()->name, "triangle");
    EXPECT_EQ(document.ChosenNameLine(), 11);
    // Its name gone, the place in the list is kept as far as the list reaches.
    text.replace(text.find("name: triangle"), 14, "name: trigon");
    document.SetTypedText(text);
    EXPECT_EQ(document.ChosenSystem()->name, "trigon");
    EXPECT_FALSE(document.Choose(3));
    EXPECT_EQ(document.Chosen(), 2u);
}

TEST(TypedTextDocumentTest, KeyEditsAreWholeOrRefused) {
    TypedTextDocument document = Opened(kTwoSystems);
    ASSERT_TRUE(document.Choose(1));
    EXPECT_FALSE(document.EditChosen(
        [](LsysDocument& text, std::size_t system) { return text.SetDepth(system, 2); }));
    EXPECT_EQ(document.ChosenSystem()->depth, 2);
    EXPECT_EQ(document.Reading().Systems()[0].depth, 2);
    EXPECT_NE(document.TypedText().find("depth: 2\n", document.TypedText().find("triangle")),
              std::string::npos);
    EXPECT_EQ(document.TypedText(), document.Reading().Text());

    // The first edit took, the second cannot: neither is kept.
    const std::string before = document.TypedText();
    EXPECT_TRUE(document.EditChosen([](LsysDocument& text, std::size_t system) {
        auto fault = text.SetDepth(system, 5);
        return fault ? fault : text.SetDepth(system, -1);
    }));
    EXPECT_EQ(document.TypedText(), before);
    EXPECT_EQ(document.ChosenSystem()->depth, 2);

    // While the typed text has an error, the key lines' places are not known.
    document.SetTypedText(before + "F -> (\n");
    ASSERT_TRUE(document.Error());
    const std::optional<std::string> refused = document.EditChosen(
        [](LsysDocument& text, std::size_t system) { return text.SetDepth(system, 3); });
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find(std::to_string(document.Error()->line)), std::string::npos);
    EXPECT_EQ(document.TypedText(), before + "F -> (\n");
}

// The window lists a collection's bad entries after opening it: a key edit keeps them (their
// lines are still the text's comments), a text typed and read as `.lsys` has none.
TEST(TypedTextDocumentTest, ACollectionsBadEntriesLastUntilTheTextIsRetyped) {
    TypedTextDocument document;
    ASSERT_FALSE(document.Open("Bad {\n Angle 2\n Axiom F\n}\nGood {\n Angle 4\n Axiom F\n}\n",
                               "some.l", true));
    ASSERT_EQ(document.SystemCount(), 1u);
    ASSERT_EQ(document.BadEntries().size(), 1u);
    EXPECT_EQ(document.BadEntries()[0].name, "Bad");
    EXPECT_EQ(document.BadEntries()[0].line, 2);
    EXPECT_EQ(document.BadEntries()[0].column, 8);
    EXPECT_FALSE(document.BadEntries()[0].reason.empty());
    EXPECT_FALSE(document.EditChosen(
        [](LsysDocument& text, std::size_t system) { return text.SetDepth(system, 2); }));
    EXPECT_EQ(document.BadEntries().size(), 1u);
    document.SetTypedText(document.TypedText() + "# a note\n");
    ASSERT_FALSE(document.Error());
    EXPECT_TRUE(document.BadEntries().empty());
    EXPECT_EQ(document.SystemCount(), 1u);
}

TEST(DocumentFilesTest, TheNameDecidesWhatATextDocumentSaves) {
    TempFolder folder;
    const std::string source = folder.File("two.lsys");
    {
        std::string error;
        CZorvikDoc writer;
        ASSERT_TRUE(writer.StartTextDocument(kTwoSystems, source, error)) << error;
        ASSERT_TRUE(writer.OnSaveDocument(source, error)) << error;
    }
    EXPECT_EQ(ReadBytes(source), kTwoSystems);
    CZorvikDoc document;
    std::string error;
    ASSERT_TRUE(document.OnOpenDocument(source, error)) << error;
    ASSERT_TRUE(document.IsTextDocument());
    EXPECT_TRUE(document.SavesInPlace());
    // Typed with an error, the text is still what a save writes: nothing typed is lost.
    document.Text()->SetTypedText(std::string(kTwoSystems) + "F -> (\n");
    ASSERT_TRUE(document.OnSaveDocument(folder.File("typed.lsys"), error)) << error;
    EXPECT_EQ(ReadBytes(folder.File("typed.lsys")), std::string(kTwoSystems) + "F -> (\n");
    for (const char* name : {"two.frc", "two.png", "two.l", "two.txt"}) {
        error.clear();
        EXPECT_FALSE(document.OnSaveDocument(folder.File(name), error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(folder.File(name))) << name;
    }
}

TEST(DocumentFilesTest, APictureGoesToTextAndBackBitForBit) {
    TempFolder folder;
    CZorvikDoc picture;
    picture.m_lsystem.m_depth = 3;
    picture.m_lsystem.m_startAngle = -0.0;
    std::string error;
    ASSERT_TRUE(picture.OnSaveDocument(folder.File("snow.LSYS"), error)) << error;
    ASSERT_TRUE(picture.OnSaveDocument(folder.File("snow.frc"), error)) << error;
    CZorvikDoc text;
    ASSERT_TRUE(text.OnOpenDocument(folder.File("snow.LSYS"), error)) << error;
    ASSERT_TRUE(text.ShowsFrcPicture());
    EXPECT_TRUE(text.m_lsystem.Fields() == picture.m_lsystem.Fields());
    ASSERT_TRUE(text.OnSaveDocument(folder.File("again.frc"), error)) << error;
    EXPECT_EQ(ReadBytes(folder.File("again.frc")), ReadBytes(folder.File("snow.frc")));
}

// The picture commands on a system of the frc dialect change several fields at once (a fit
// sets the start and the scale): each goes into its key line, and the text reads back as them.
TEST(DocumentFilesTest, AnFrcSystemTakesThePicturesFieldsIntoItsKeyLines) {
    CZorvikDoc document;
    std::string error;
    ASSERT_TRUE(document.StartTextDocument(zorvik::document::FrcPictureText(CLSystem().Fields()),
                                           "snow.lsys", error))
        << error;
    ASSERT_TRUE(document.ShowsFrcPicture());
    document.m_lsystem.m_depth = 7;
    document.m_lsystem.m_x0 = -123;
    document.m_lsystem.m_y0 = 456;
    document.m_lsystem.m_scale = 98765;
    document.m_lsystem.m_startAngle = 12.5;
    const PictureFields wanted = document.m_lsystem.Fields();
    ASSERT_TRUE(document.WriteFieldsToText(error)) << error;
    EXPECT_TRUE(document.m_lsystem.Fields() == wanted);
    CZorvikDoc reread;
    ASSERT_TRUE(reread.StartTextDocument(document.Text()->TypedText(), "snow.lsys", error))
        << error;
    EXPECT_TRUE(reread.m_lsystem.Fields() == wanted);
}

TEST(DocumentFilesTest, ACollectionIsReadAndSavedAsLsysBesideIt) {
    TempFolder folder;
    const std::string collection = folder.File("plants.L");
    WriteBytes(collection, "Bush {\n  Angle 8\n  Axiom F\n  F=F[+F]F\n}\n");
    CZorvikDoc document;
    std::string error;
    ASSERT_TRUE(document.OnOpenDocument(collection, error)) << error;
    document.SetPathName(collection);  // as the window's open does
    ASSERT_TRUE(document.IsTextDocument());
    EXPECT_EQ(document.ChosenSystem()->dialect, zorvik::engine::Dialect::Fractint);
    EXPECT_FALSE(document.SavesInPlace());
    EXPECT_EQ(document.ProposedSaveName(), folder.File("plants.lsys"));
    EXPECT_FALSE(document.OnSaveDocument(collection, error));
    EXPECT_EQ(ReadBytes(collection), "Bush {\n  Angle 8\n  Axiom F\n  F=F[+F]F\n}\n");
}

}  // namespace
