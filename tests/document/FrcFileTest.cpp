#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "zorvik/core/CArchive.h"
#include "zorvik/document/CZorvikDoc.h"

namespace {

// The built-in picture as the file stores it.
const std::string kBuiltInFile(
    "\x07"
    "F++F++F"
    "\x00\x00\x00\x00\x00\x00\x4E\x40"
    "\x08"
    "F-F++F-F"
    "\x88\x07\x02\x00"
    "\x00"
    "\x04\x00\x00\x00"
    "\x00"
    "\x78\x6F\xFF\xFF"
    "\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x08\x52\x00\x00",
    51);

std::string Stored(CZorvikDoc& doc) {
    CArchive archive = CArchive::ForStoring();
    doc.Serialize(archive);
    return archive.StoredBytes();
}

// A picture that differs from the built-in one in every field.
void MakeOdd(CLSystem& p) {
    p.SetAtom("X");
    p.SetFString("FF");
    p.SetXString(CString(std::string(300, '+')));
    p.SetYString("-Y[F]");
    p.m_angle = 25.714285714285715;
    p.m_startAngle = -0.0;
    p.m_scale = -1;
    p.m_depth = 0;
    p.m_x0 = std::int32_t{-2147483647} - 1;
    p.m_y0 = 2147483647;
}

void ExpectSamePicture(const CLSystem& a, const CLSystem& b) {
    EXPECT_EQ(a.GetAtom(), b.GetAtom());
    EXPECT_EQ(a.GetFString(), b.GetFString());
    EXPECT_EQ(a.GetXString(), b.GetXString());
    EXPECT_EQ(a.GetYString(), b.GetYString());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.m_angle), std::bit_cast<std::uint64_t>(b.m_angle));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.m_startAngle),
              std::bit_cast<std::uint64_t>(b.m_startAngle));
    EXPECT_EQ(a.m_scale, b.m_scale);
    EXPECT_EQ(a.m_depth, b.m_depth);
    EXPECT_EQ(a.m_x0, b.m_x0);
    EXPECT_EQ(a.m_y0, b.m_y0);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(FrcFile, BuiltInPictureIsTheFiftyOneBytesAndReadsBack) {
    CZorvikDoc doc;
    EXPECT_EQ(Stored(doc), kBuiltInFile);

    CZorvikDoc other;
    MakeOdd(other.m_lsystem);
    CArchive in = CArchive::ForLoading(kBuiltInFile);
    other.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.Error();
    EXPECT_EQ(in.Offset(), 51u);
    ExpectSamePicture(other.m_lsystem, CLSystem());
}

TEST(FrcFile, FieldsStartAtTheDocumentedOffsets) {
    CZorvikDoc doc;
    CLSystem& p = doc.m_lsystem;
    p.SetAtom("abc");
    p.SetFString("fffff");
    p.SetXString("xxxxxxx");
    p.SetYString("yyyyyyyyyyy");
    p.m_angle = 1.5;
    p.m_scale = 0x01020304;
    p.m_depth = 0x05060708;
    p.m_x0 = -2;
    p.m_startAngle = -3.25;
    p.m_y0 = 0x7F000001;
    const std::string f = Stored(doc);
    const std::size_t a = 3, fl = 5, x = 7, y = 11;
    ASSERT_EQ(f.size(), 36 + a + fl + x + y);
    auto at = [&f](std::size_t offset, std::size_t n) { return f.substr(offset, n); };
    auto bytesOf = [](auto value) {
        CArchive out = CArchive::ForStoring();
        out << value;
        return out.StoredBytes();
    };
    EXPECT_EQ(at(0, 1 + a),
              "\x03"
              "abc");
    EXPECT_EQ(at(1 + a, 8), bytesOf(1.5));
    EXPECT_EQ(at(9 + a, 1 + fl),
              "\x05"
              "fffff");
    EXPECT_EQ(at(10 + a + fl, 4), "\x04\x03\x02\x01");
    EXPECT_EQ(at(14 + a + fl, 1 + x),
              "\x07"
              "xxxxxxx");
    EXPECT_EQ(at(15 + a + fl + x, 4), "\x08\x07\x06\x05");
    EXPECT_EQ(at(19 + a + fl + x, 1 + y),
              "\x0B"
              "yyyyyyyyyyy");
    EXPECT_EQ(at(20 + a + fl + x + y, 4), "\xFE\xFF\xFF\xFF");
    EXPECT_EQ(at(24 + a + fl + x + y, 8), bytesOf(-3.25));
    EXPECT_EQ(at(32 + a + fl + x + y, 4), std::string("\x01\x00\x00\x7F", 4));
}

TEST(FrcFile, SaveAndOpenKeepEveryBitAndNeverMarkTheDocumentModified) {
    TempFolder folder;
    const std::string path = folder.File("odd.frc");
    CZorvikDoc doc;
    MakeOdd(doc.m_lsystem);
    doc.m_lsystem.SetFString(CString(std::string(70000, 'F')));  // the seven-byte prefix
    std::string error;
    ASSERT_TRUE(doc.OnSaveDocument(path, error)) << error;
    EXPECT_EQ(ReadBytes(path), Stored(doc));
    EXPECT_EQ(EntryCount(folder.Path()), 1);

    CZorvikDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(path, error)) << error;
    ExpectSamePicture(opened.m_lsystem, doc.m_lsystem);
    EXPECT_FALSE(opened.IsModified());
    EXPECT_FALSE(doc.IsModified());
}

TEST(FrcFile, BytesAfterTheTenthFieldAreIgnored) {
    TempFolder folder;
    const std::string path = folder.File("long.frc");
    WriteBytes(path, kBuiltInFile + "\xFF\xFF\xFF\xFF\xFF\xFF\xFF trailing");
    CZorvikDoc doc;
    MakeOdd(doc.m_lsystem);
    std::string error;
    ASSERT_TRUE(doc.OnOpenDocument(path, error)) << error;
    ExpectSamePicture(doc.m_lsystem, CLSystem());
}

TEST(FrcFile, LoadingLeavesTheBranchStackAlone) {
    CZorvikDoc doc;
    doc.m_lsystem.PushState();
    CArchive in = CArchive::ForLoading(kBuiltInFile);
    doc.Serialize(in);
    EXPECT_EQ(doc.m_lsystem.m_branchStack.size(), 1u);
}

// Every field of both kinds of string prefix is cut at every byte; none may change anything.
TEST(FrcFile, AFileCutAtEveryOffsetFailsWithTheFieldAndChangesNothing) {
    TempFolder folder;
    const std::string path = folder.File("cut.frc");
    CLSystem odd;
    MakeOdd(odd);
    CZorvikDoc oddDoc;
    oddDoc.m_lsystem = odd;
    // Each file is read over the other picture, so that any field taken over would show.
    const struct {
        std::string whole;
        CLSystem before;
    } files[] = {{kBuiltInFile, odd}, {Stored(oddDoc), CLSystem()}};
    for (const auto& file : files) {
        for (std::size_t cut = 0; cut < file.whole.size(); ++cut) {
            WriteBytes(path, file.whole.substr(0, cut));
            CZorvikDoc doc;
            doc.m_lsystem = file.before;
            doc.SetPathName("/before/kept.frc");
            std::string error;
            ASSERT_FALSE(doc.OnOpenDocument(path, error)) << "cut at " << cut;
            EXPECT_TRUE(Contains(error, "cannot read '" + path + "'")) << error;
            EXPECT_TRUE(Contains(error, "field ")) << error;
            EXPECT_TRUE(
                Contains(error, "after " + std::to_string(cut) + (cut == 1 ? " byte," : " bytes,")))
                << error;
            ExpectSamePicture(doc.m_lsystem, file.before);
            EXPECT_EQ(doc.GetPathName(), "/before/kept.frc");
            EXPECT_FALSE(doc.IsModified());
            if (HasFailure()) {
                return;
            }
        }
    }
}

TEST(FrcFile, TheMessageSaysWhichFieldWasCut) {
    struct Case {
        std::size_t cut;
        const char* field;
    } cases[] = {{0, "field 1, the atom"},       {5, "field 1, the atom"},
                 {8, "field 2, the turn angle"}, {16, "field 3, the F string"},
                 {25, "field 4, the scale"},     {29, "field 5, the X string"},
                 {33, "field 6, the depth"},     {34, "field 7, the Y string"},
                 {35, "field 8, the start X"},   {39, "field 9, the start heading"},
                 {50, "field 10, the start Y"}};
    for (const Case& c : cases) {
        const std::string bytes = kBuiltInFile.substr(0, c.cut);
        CArchive in = CArchive::ForLoading(bytes);
        CZorvikDoc doc;
        doc.Serialize(in);
        EXPECT_TRUE(in.Failed());
        EXPECT_TRUE(Contains(in.Error(), c.field)) << c.cut << ": " << in.Error();
    }
}

TEST(FrcFile, APrefixClaimingMoreThanTheFileHoldsIsTheSameError) {
    TempFolder folder;
    const std::string path = folder.File("claims.frc");
    // The Y string says it has 4 GiB - 1 characters; the file has 14 more bytes.
    std::string bytes =
        kBuiltInFile.substr(0, 34) + "\xFF\xFF\xFF\xFF\xFF\xFF\xFF" + kBuiltInFile.substr(35);
    WriteBytes(path, bytes);
    CZorvikDoc doc;
    MakeOdd(doc.m_lsystem);
    CLSystem before = doc.m_lsystem;
    std::string error;
    EXPECT_FALSE(doc.OnOpenDocument(path, error));
    EXPECT_TRUE(Contains(error, "field 7, the Y string")) << error;
    EXPECT_TRUE(Contains(error, "needs 4294967295 bytes from byte 41")) << error;
    ExpectSamePicture(doc.m_lsystem, before);
}

TEST(FrcFile, AFileThatCannotBeReadSaysWhyAndChangesNothing) {
    TempFolder folder;
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {{folder.File("missing.frc"), "No such file or directory"},
                 {folder.Path().string(), "Is a directory"}};
    for (const Case& c : cases) {
        CZorvikDoc doc;
        MakeOdd(doc.m_lsystem);
        CLSystem before = doc.m_lsystem;
        std::string error;
        EXPECT_FALSE(doc.OnOpenDocument(c.path, error));
        EXPECT_TRUE(Contains(error, "'" + c.path + "'")) << error;
        EXPECT_TRUE(Contains(error, c.reason)) << error;
        ExpectSamePicture(doc.m_lsystem, before);
    }
}

TEST(FrcFile, AFailedSaveSaysSoAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = folder.File("kept.frc");
    WriteBytes(path, kBuiltInFile);
    CZorvikDoc doc;
    MakeOdd(doc.m_lsystem);
    std::string error;
    bool saved = true;
    {
        const FileSizeLimit full(20);  // the disk fills up after 20 bytes
        ASSERT_TRUE(full.Active());
        saved = doc.OnSaveDocument(path, error);
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(Contains(error, "'" + path + "'")) << error;
    EXPECT_TRUE(Contains(error, "File too large")) << error;
    EXPECT_EQ(ReadBytes(path), kBuiltInFile);
    EXPECT_EQ(EntryCount(folder.Path()), 1);

    EXPECT_FALSE(doc.OnSaveDocument(folder.File("kept.frc/inside.frc"), error));
    EXPECT_TRUE(Contains(error, "Not a directory")) << error;
}

TEST(ZorvikDoc, NewDocumentKeepsThePictureAndForgetsThePath) {
    CZorvikDoc doc;
    MakeOdd(doc.m_lsystem);
    CLSystem before = doc.m_lsystem;
    doc.SetPathName("/pictures/tree.frc");
    EXPECT_EQ(doc.GetTitle(), "tree.frc");
    ASSERT_TRUE(doc.OnNewDocument());
    ExpectSamePicture(doc.m_lsystem, before);
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.GetTitle(), CDocument::kUntitled);
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
