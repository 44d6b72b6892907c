/*
 * Checks that a picture's settings survive the trip through a text of fourteen lines, where a
 * value is known only by the number of its line. FormatSettingsText and ParseSettingsText convert
 * between values and text in memory; WriteSettingsFile and ReadSettingsFile do the same through a
 * file on disk. Most tests start from the built-in values or their text, alter a few lines or
 * fields, and compare the outcome field by field. The global locale and the forced write failure
 * belong to the whole process, so the tests that set them undo that before they check anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/document/SettingsFile.h"
#include "zorvik/engine/CLSystem.h"

namespace {

const std::string kBuiltInSettings =
    "1000\n10\n1000\nendl\nF++F++F\nF-F++F-F\n\n\n60\n-37000\n21000\n133000\n0\n4";

// The picture is a default CLSystem, and the three steps must agree with the first three lines of
// kBuiltInSettings.
SettingsValues BuiltInValues() {
    return MakeSettingsValues(CLSystem(), 1000, 10.0, 1000);
}

// Starts with one empty line, so an empty text gives one line and "a\n" gives two, "a" and "". A
// CR stays in its line. JoinLines with "\n" therefore restores the text exactly.
std::vector<std::string> SplitAtLf(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Puts the line end between lines and not after the last, so callers that want a final line end
// append it themselves.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size()) {
            text += end;
        }
    }
    return text;
}

// Compares doubles exactly, so callers must expect the value as rounded by the text. It cannot be
// used with NaN, which is unequal even to itself.
void ExpectSameValues(const SettingsValues& a, const SettingsValues& b) {
    EXPECT_EQ(a.moveStep, b.moveStep);
    EXPECT_EQ(a.rotateStep, b.rotateStep);
    EXPECT_EQ(a.zoomStep, b.zoomStep);
    EXPECT_EQ(a.picture.m_atom, b.picture.m_atom);
    EXPECT_EQ(a.picture.m_fString, b.picture.m_fString);
    EXPECT_EQ(a.picture.m_xString, b.picture.m_xString);
    EXPECT_EQ(a.picture.m_yString, b.picture.m_yString);
    EXPECT_EQ(a.picture.m_angle, b.picture.m_angle);
    EXPECT_EQ(a.picture.m_x0, b.picture.m_x0);
    EXPECT_EQ(a.picture.m_y0, b.picture.m_y0);
    EXPECT_EQ(a.picture.m_scale, b.picture.m_scale);
    EXPECT_EQ(a.picture.m_startAngle, b.picture.m_startAngle);
    EXPECT_EQ(a.picture.m_depth, b.picture.m_depth);
}

TEST(SettingsWriter, BuiltInPictureGivesTheFourteenLinesAndNoFinalLineEnd) {
    EXPECT_EQ(FormatSettingsText(BuiltInValues()), kBuiltInSettings);
}

TEST(SettingsWriter, DoublesLookAsADefaultTextStreamWritesThem) {
    // The expected texts have at most six significant digits: 180 / 7 becomes 25.7143. The pairs
    // around the switch to an exponent matter most: 0.0001 and 100000 stay plain, while 0.00001
    // turns into 1e-05 and 1234567 into 1.23457e+06.
    struct Case {
        double value;
        const char* text;
    } cases[] = {{60.0, "60"},
                 {22.5, "22.5"},
                 {180.0 / 7, "25.7143"},
                 {0.0, "0"},
                 {0.00001, "1e-05"},
                 {1234567.0, "1.23457e+06"},
                 {12.3456789, "12.3457"},
                 {-0.5, "-0.5"},
                 {0.0001, "0.0001"},
                 {100000.0, "100000"}};
    for (const Case& c : cases) {
        SettingsValues v = BuiltInValues();
        v.rotateStep = c.value;
        // The rotate step is the second line, hence index 1.
        EXPECT_EQ(SplitAtLf(FormatSettingsText(v))[1], c.text) << c.value;
    }
}

// A global locale with a decimal comma and digit grouping must not reach the file.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds group sizes as character values, so "\3" means groups of three digits. If
    // this locale were used, -1234567 would be written as -1.234.567 and 22.5 as 22,5.
    std::string do_grouping() const override { return "\3"; }
};

TEST(SettingsWriter, UsesTheClassicLocaleWhateverTheGlobalOne) {
    // A stream takes the global locale when it is constructed, so the change has to come before
    // the formatting. The new locale object owns the facet and deletes it, so there is no delete
    // here.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    SettingsValues v = BuiltInValues();
    v.rotateStep = 22.5;
    v.picture.m_x0 = -1234567;
    std::string text = FormatSettingsText(v);
    // Restored as soon as the text exists, so that neither the checks nor later tests run under
    // the comma locale.
    std::locale::global(previous);
    std::vector<std::string> lines = SplitAtLf(text);
    EXPECT_EQ(lines[1], "22.5");
    EXPECT_EQ(lines[9], "-1234567");
}

TEST(SettingsReader, ReadsTheBuiltInFileBack) {
    SettingsReadResult r = ParseSettingsText(kBuiltInSettings);
    ASSERT_TRUE(r.ok) << r.error;
    ExpectSameValues(r.values, BuiltInValues());
    CLSystem picture;
    // Depth and atom are first moved away from their defaults; otherwise the checks below would
    // pass even if applying the values did nothing.
    picture.m_depth = 9;
    picture.SetAtom("X");
    ApplySettingsToPicture(r.values, picture);
    CLSystem builtIn;
    EXPECT_EQ(picture.GetAtom(), builtIn.GetAtom());
    EXPECT_EQ(picture.GetXString(), CString());
    EXPECT_EQ(picture.m_depth, builtIn.m_depth);
}

TEST(SettingsReader, LfCrLfAndAFinalLineEndReadAlike) {
    std::vector<std::string> lines = SplitAtLf(kBuiltInSettings);
    lines[4] = "F F";  // a space inside a text value
    // The same fourteen lines with LF or CR LF, with and without a final line end, and with more
    // text after the fourteenth line, which must change nothing.
    for (const std::string& text :
         {JoinLines(lines, "\n"), JoinLines(lines, "\r\n"), JoinLines(lines, "\r\n") + "\r\n",
          JoinLines(lines, "\n") + "\n", JoinLines(lines, "\n") + "\nmore lines\nare ignored"}) {
        SettingsReadResult r = ParseSettingsText(text);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.values.picture.m_atom, CString("F F"));
        EXPECT_EQ(r.values.picture.m_fString, CString("F-F++F-F"));
        EXPECT_TRUE(r.values.picture.m_xString.IsEmpty());
        EXPECT_EQ(r.values.picture.m_depth, 4);
    }
    lines[5] = "F\r\r";  // no CR at the end of a value, however many there are
    lines[6] = "a\rb";   // one inside a value is kept
    SettingsReadResult r = ParseSettingsText(JoinLines(lines, "\r\n"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values.picture.m_fString, CString("F"));
    EXPECT_EQ(r.values.picture.m_xString, CString("a\rb"));
}

TEST(SettingsReader, NumbersMayHaveBlanksAroundAndASign) {
    std::vector<std::string> lines = SplitAtLf(kBuiltInSettings);
    lines[0] = "  +250\t";
    lines[1] = " -1.5e1 ";
    // The two ends of the 32-bit range must be accepted; the cases one step beyond them are in the
    // table of malformed files.
    lines[9] = "\t-2147483648";
    lines[10] = "2147483647";
    lines[13] = " 7";
    SettingsReadResult r = ParseSettingsText(JoinLines(lines, "\r\n"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values.moveStep, 250);
    EXPECT_EQ(r.values.rotateStep, -15.0);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    EXPECT_EQ(r.values.picture.m_x0, -2147483647 - 1);
    EXPECT_EQ(r.values.picture.m_y0, 2147483647);
    EXPECT_EQ(r.values.picture.m_depth, 7);
}

TEST(SettingsReader, MalformedFilesApplyNothingAndNameTheLine) {
    // Either one line of the built-in text is replaced or the text stands as the whole file. A
    // file that stops early fails at the first line it lacks: thirteen lines fail at 14 with or
    // without a final line end. A number must fill its line, so "12abc" and "5 6" fail, and
    // whole-number lines take no fraction or 0x form.
    struct Case {
        int line;  // 1-based line to replace, 0: use text as the whole file
        const char* text;
        int failedLine;
    } cases[] = {
        {0, "", 1},
        {0, "1000\n10\n", 3},
        {0, "1000\n10\n1000\nendl\nF\nF\n\n\n60\n0\n0\n1000\n0", 14},
        {0, "1000\n10\n1000\nendl\nF\nF\n\n\n60\n0\n0\n1000\n0\n", 14},
        {1, "", 1},
        {1, "12abc", 1},
        {1, "5 6", 1},
        {2, "ten", 2},
        {2, "1,5", 2},
        {3, "0x10", 3},
        {3, "1.5", 3},
        {9, "+-60", 9},
        {10, "2147483648", 10},
        {11, "-2147483649", 11},
        {12, "99999999999999999999", 12},
        {13, "- 0", 13},
        {14, "4x", 14},
        {14, "", 14},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        if (c.line > 0) {
            std::vector<std::string> lines = SplitAtLf(kBuiltInSettings);
            lines[static_cast<std::size_t>(c.line - 1)] = c.text;
            text = JoinLines(lines, "\n");
        }
        SettingsReadResult r = ParseSettingsText(text);
        EXPECT_FALSE(r.ok) << "line " << c.line << " '" << c.text << "'";
        EXPECT_EQ(r.failedLine, c.failedLine) << "line " << c.line << " '" << c.text << "'";
        EXPECT_NE(r.error.find("line " + std::to_string(c.failedLine)), std::string::npos)
            << r.error;
        // A failed read hands back default values, even when thirteen good lines came before the
        // bad one.
        ExpectSameValues(r.values, SettingsValues());
    }
}

TEST(SettingsFile, StringsWithSpacesLongStringsAndHighBytesRoundTrip) {
    TempFolder folder;
    const std::string path = folder.File("fract.ini");
    SettingsValues v = BuiltInValues();
    v.picture.m_atom = CString(" F  X ");
    v.picture.m_fString = CString(std::string(500, 'F'));
    // The bytes C0 and FF cannot occur in valid UTF-8, so this passes only if strings are carried
    // as plain bytes with no conversion or check.
    v.picture.m_xString = CString(std::string(300, '+') + "X\xC0\xFF");
    v.picture.m_yString = CString("\x80 Y");
    v.rotateStep = 180.0 / 7;
    v.picture.m_startAngle = 12.3456789;
    v.picture.m_angle = 0.00001;
    v.picture.m_scale = -5;
    std::string error;
    ASSERT_TRUE(WriteSettingsFile(path, v, error)) << error;
    SettingsReadResult r = ReadSettingsFile(path);
    ASSERT_TRUE(r.ok) << r.error;
    // Strings and whole numbers come back exactly, but the doubles lose what lies beyond six
    // significant digits, so those are replaced by their rounded values.
    SettingsValues expected = v;
    expected.rotateStep = 25.7143;
    expected.picture.m_startAngle = 12.3457;
    expected.picture.m_angle = 1e-05;
    ExpectSameValues(r.values, expected);
    // One entry means that the write left no temporary file beside the settings.
    EXPECT_EQ(EntryCount(folder.Path()), 1);
}

TEST(SettingsFile, NonFiniteNumbersRoundTrip) {
    SettingsValues v = BuiltInValues();
    v.picture.m_angle = INFINITY;
    v.picture.m_startAngle = -INFINITY;
    v.rotateStep = NAN;
    // Goes through the text alone, which proves that the reader accepts whatever words the writer
    // uses for infinity and NaN.
    SettingsReadResult r = ParseSettingsText(FormatSettingsText(v));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values.picture.m_angle, INFINITY);
    EXPECT_EQ(r.values.picture.m_startAngle, -INFINITY);
    // NaN compares unequal to itself, so EXPECT_EQ would fail here even after a correct read.
    EXPECT_TRUE(std::isnan(r.values.rotateStep));
}

TEST(SettingsFile, MissingFileIsLineZeroAndNamesTheFile) {
    TempFolder folder;
    SettingsReadResult r = ReadSettingsFile(folder.File("none.ini"));
    EXPECT_FALSE(r.ok);
    // Lines count from 1, so 0 tells a file that could not be read from one with a bad line.
    EXPECT_EQ(r.failedLine, 0);
    EXPECT_NE(r.error.find("none.ini"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("No such file"), std::string::npos) << r.error;
}

TEST(SettingsFile, AReadErrorNamesTheFileAndTheLine) {
    TempFolder folder;
    const std::string path = folder.File("bad.ini");
    WriteBytes(path, "1000\nabc\n");
    SettingsReadResult r = ReadSettingsFile(path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedLine, 2);
    EXPECT_NE(r.error.find("bad.ini"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("line 2"), std::string::npos) << r.error;
}

TEST(SettingsFile, AFailedWriteSaysSoAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = folder.File("fract.ini");
    WriteBytes(path, "old contents");
    // The first three lines of the built-in text alone take 13 bytes, so a limit of 10 is reached
    // in the middle of the write.
    zorvik::AtomicFileWriter::SetFailAfterBytesForTesting(10);
    std::string error;
    const bool written = WriteSettingsFile(path, BuiltInValues(), error);
    // The limit is static and would make later writes in this process fail too, so it is lifted
    // before the checks.
    zorvik::AtomicFileWriter::SetFailAfterBytesForTesting(std::nullopt);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("fract.ini"), std::string::npos) << error;
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    // The old bytes and the single entry together show that the partial output neither touched the
    // target nor stayed in the folder.
    EXPECT_EQ(ReadBytes(path), "old contents");
    EXPECT_EQ(EntryCount(folder.Path()), 1);

    // Emptied so that the text searched below can come only from the second call, whose folder
    // does not exist and is not created by the write.
    error.clear();
    EXPECT_FALSE(WriteSettingsFile(folder.File("missing/fract.ini"), BuiltInValues(), error));
    EXPECT_NE(error.find("missing/fract.ini"), std::string::npos) << error;
}

// A line feed in a string, or a CR at its end, would shift every later line of the file: such a
// record is refused and the old file stays, while a CR inside a string is stored and read back.
TEST(SettingsFile, StringsThatCannotStayOnTheirLineAreRefused) {
    TempFolder folder;
    const std::string path = folder.File("fract.ini");
    WriteBytes(path, "old contents");
    // Each case pairs a pointer to one string field with a text for it, so one loop covers the
    // four strings of the picture.
    const std::pair<CString PictureFields::*, const char*> cases[] = {
        {&PictureFields::m_atom, "F\nF"},
        {&PictureFields::m_fString, "F-F\r"},
        {&PictureFields::m_xString, "\n"},
        {&PictureFields::m_yString, "X\r\n"},
    };
    for (const auto& [field, text] : cases) {
        // Fresh values for each case keep the field under test the only bad one.
        SettingsValues values = BuiltInValues();
        values.picture.*field = CString(text);
        std::string error;
        EXPECT_FALSE(WriteSettingsFile(path, values, error)) << text;
        EXPECT_NE(error.find("line"), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(path), "old contents");
    }

    SettingsValues inner = BuiltInValues();
    // Here the CR has a character after it, so the reader, which strips CRs only at the end of a
    // line, gives it back.
    inner.picture.m_atom = CString("F\rF");
    std::string error;
    ASSERT_TRUE(WriteSettingsFile(path, inner, error)) << error;
    SettingsReadResult read = ReadSettingsFile(path);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.values.picture.m_atom, CString("F\rF"));
}

}  // namespace
