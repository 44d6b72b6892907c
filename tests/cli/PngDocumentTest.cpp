/*
 * Exercises the round trip of a picture's ten fields through text and through PNG files that carry
 * that text. OddPictures supplies extreme values, WritePng exports them with their text, and
 * CZorvikDoc or zorvik-render opens the result. Stored turns the picture before and after into
 * .frc bytes, and those are what the tests compare. The refusal tests first give the document or
 * picture a depth other than the default, then check that a failed read left it alone. Each test
 * that writes files works in a folder of its own, made by Folder and removed on the last line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "CommandRunner.h"
#include "IndependentBmpReader.h"
#include "zorvik/core/CArchive.h"
#include "zorvik/core/Messages.h"
#include "zorvik/device/CDC.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/PictureText.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/export/ImageExport.h"

namespace {

namespace fs = std::filesystem;

// Gives an empty folder whose name ends in the process id, so test processes running at once don't
// share files. Leftovers under the same name are deleted first. The caller removes the folder, and
// a failed ASSERT returns before that and leaves the files to look at.
fs::path Folder(const std::string& name) {
    fs::path dir = fs::path(ZORVIK_TEST_TMP) / (name + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The ten fields as the .frc file stores them: equal bytes, equal fields, doubles bit for bit.
std::string Stored(const CLSystem& picture) {
    // Goes through the document's own Serialize because comparing doubles with == would mislead
    // here: a NaN differs from itself, and -0.0 equals 0.0. In stored bytes the first pair matches
    // and the second differs.
    CZorvikDoc doc;
    doc.m_lsystem = picture;
    CArchive archive = CArchive::ForStoring();
    doc.Serialize(archive);
    return archive.StoredBytes();
}

// Sign bit set, exponent bits all ones and 0xABCDEF in the fraction make a NaN, where a zero
// fraction would be minus infinity. Text that said no more than "not a number" would lose the sign
// and the payload. memcpy moves the bits without arithmetic, which might alter them.
double NaNWithPayload() {
    const std::uint64_t bits = 0xFFF0000000ABCDEFull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Entry 0 keeps the defaults, entry 1 strains the strings and the integer limits, and entries 2
// and 3 hold doubles at the edges. ThePictureTextReSavedAsZtxtOrItxtOpens takes entry 1 by its
// index, so the order matters.
std::vector<CLSystem> OddPictures() {
    std::vector<CLSystem> pictures(4);
    std::string everyByte;
    // The counter is an int because an 8-bit char could never reach 256 and the loop would not
    // end. The atom gets the zero byte first, so code that stops at a terminator loses all of it.
    for (int b = 0; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    pictures[1].SetAtom(CString(everyByte));
    // The field really holds a backslash, x41, two backslashes, an equals sign and a line feed. If
    // the encoder left backslashes as they are, decoding would turn the first four characters into
    // the letter A.
    pictures[1].SetFString("\\x41\\\\=\n");  // escapes of its own, a line end, an equals sign
    // 70000 characters are more than a 16-bit length can count (65535).
    pictures[1].SetXString(CString(std::string(70000, 'F')));
    // The explicit length 2 is needed: built from the bare literal, the string would end at the
    // first zero byte and be empty.
    pictures[1].SetYString(CString(std::string("\0\0", 2)));
    pictures[1].m_angle = NaNWithPayload();
    pictures[1].m_startAngle = -0.0;
    pictures[1].m_x0 = std::numeric_limits<std::int32_t>::min();
    pictures[1].m_y0 = std::numeric_limits<std::int32_t>::max();
    pictures[1].m_scale = -1;
    pictures[1].m_depth = 0;
    pictures[2].m_angle = std::numeric_limits<double>::infinity();
    pictures[2].m_startAngle = std::numeric_limits<double>::denorm_min();
    // This value has 17 significant digits, the number a double may need to come back exactly.
    // Printing 15 or 16 would read back as a neighbouring double.
    pictures[3].m_angle = 25.714285714285715;
    pictures[3].m_startAngle = -std::numeric_limits<double>::infinity();
    return pictures;
}

// Exports the picture as a 64x48 PNG and returns the text put into it. The text is encoded from
// the full picture, while the pixels come from a reduced copy, so a reader can get the real depth
// and strings only from the text. The lambdas hold references to the local picture, which is
// enough because the export finishes before this function returns.
std::string WritePng(const CLSystem& source, const fs::path& path) {
    CLSystem picture = source;
    ImageExportRequest request;
    request.format = ImageFormat::Png;
    request.width = 64;
    request.height = 48;
    request.pictureText = EncodePictureText(picture);
    request.picture.map = [&picture](CDC& dc, int w, int h) {
        MapPictureToArea(dc, picture.m_scale, w, h);
    };
    request.picture.draw = [&picture](CDC& dc) {
        // The picture's own depth may be far too deep for a test: the pixels do not matter.
        CLSystem shallow = picture;
        // Only large depths are lowered; 0 and negative ones stay. The X string is emptied too,
        // since a single level would already put 70000 symbols in place of an X.
        shallow.m_depth = std::min(shallow.m_depth, 1);
        shallow.SetXString("");
        return shallow.Draw(dc);
    };
    const ImageExportOutcome exported = ExportImageFile(path.string(), request);
    EXPECT_TRUE(exported.written) << ExportMessage(exported, path.string());
    return request.pictureText;
}

TEST(PngDocument, TheTextHoldsEveryFieldBitForBit) {
    for (const CLSystem& picture : OddPictures()) {
        const std::string text = EncodePictureText(picture);
        for (const char c : text) {
            ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << "plain ASCII lines";
        }
        CLSystem read;
        // Without this, the default picture would compare equal even if decoding had set nothing.
        read.SetAtom("changed");
        ASSERT_EQ(DecodePictureText(text, read), std::nullopt) << text.substr(0, 200);
        EXPECT_EQ(Stored(read), Stored(picture));
    }
    // Pins the header, the field order and the plain form of round numbers (60, not 60.0). A
    // change here alters the text in newly written files, and the decoder must still read those
    // that exist.
    EXPECT_EQ(EncodePictureText(CLSystem()),
              "Zorvik picture 1\natom=F++F++F\nangle=60\nfString=F-F++F-F\nscale=133000\n"
              "xString=\ndepth=4\nyString=\nx0=-37000\nstartAngle=0\ny0=21000\n");
}

// Decoding is all or nothing. In the case without y0 the depth line before it is good, yet the 4
// it carries must not replace the 9 set here.
TEST(PngDocument, ABrokenTextChangesNothing) {
    const std::string good = EncodePictureText(CLSystem());
    // The searched part must occur in the good text: if find fails, replace throws
    // std::out_of_range. The cases cover a wrong header, trailing characters, a scale above
    // 2147483647, cut or unknown escapes, and a renamed, missing or extra field. Plain "nan" is
    // refused although NaNs do travel, so the encoder has to write them in another form.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string cases[] = {
        "",
        replaced("Zorvik picture 1", "Zorvik picture 2"),
        replaced("angle=60", "angle=60x"),
        replaced("angle=60", "angle=nan"),
        replaced("scale=133000", "scale=3000000000"),
        replaced("atom=F++F++F", "atom=F\\x4"),
        replaced("atom=F++F++F", "atom=F\\q"),
        replaced("depth=4", "height=4"),
        replaced("y0=21000\n", ""),
        good + "extra=1\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        CLSystem picture;
        picture.m_depth = 9;
        EXPECT_NE(DecodePictureText(text, picture), std::nullopt);
        EXPECT_EQ(picture.m_depth, 9);
        EXPECT_EQ(picture.GetAtom(), CString("F++F++F"));
    }
}

TEST(PngDocument, APngTheExportWroteOpensAsItsPicture) {
    const fs::path dir = Folder("pngdoc");
    for (const CLSystem& picture : OddPictures()) {
        // Each picture overwrites the file of the one before, so a stale text would show up as a
        // mismatch.
        const fs::path path = dir / "picture.png";
        WritePng(picture, path);
        CZorvikDoc doc;
        std::string error;
        ASSERT_TRUE(doc.OnOpenDocument(path.string(), error)) << error;
        EXPECT_EQ(Stored(doc.m_lsystem), Stored(picture));
    }
    fs::remove_all(dir);
}

TEST(PngDocument, AnyOtherPngIsRefusedInTheProgramsLanguageAndChangesNothing) {
    const fs::path dir = Folder("foreign");
    const fs::path foreign = dir / "foreign.png";
    int status = 0;
    const std::string out = RunAndCapture(
        "/usr/bin/python3 -c \"from PIL import Image; Image.new('L', (8, 8), 200).save('" +
            foreign.string() + "')\" 2>&1",
        status);
    ASSERT_EQ(status, 0) << out;
    // Ours with one bit of a chunk changed: the CRC no longer matches.
    const fs::path damaged = dir / "damaged.png";
    WritePng(CLSystem(), damaged);
    std::string bytes = ReadBytes(damaged);
    // Flips the lowest bit of the t in "atom=", giving "auom=". The search works because the
    // export stores the text uncompressed. The chunk's length stays right, so the file still
    // parses up to the checksum.
    bytes[bytes.find("atom=") + 1] ^= 1;
    std::ofstream(damaged, std::ios::binary) << bytes;
    struct Case {
        fs::path path;
        const char* english;
        const char* russian;
    } cases[] = {
        {foreign, "a PNG image that Zorvik did not write", "записанное не программой Zorvik"},
        {damaged, "the checksum of chunk tEXt does not match",
         "контрольная сумма блока tEXt не сходится"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        CZorvikDoc doc;
        // 7 is not the default depth, so a refusal that reset the document would be noticed.
        doc.m_lsystem.m_depth = 7;
        std::string error;
        EXPECT_FALSE(doc.OnOpenDocument(c.path.string(), error));
        EXPECT_EQ(error.rfind("cannot open '" + c.path.string() + "': ", 0), 0u) << error;
        EXPECT_NE(error.find(c.english), std::string::npos) << error;
        EXPECT_EQ(doc.m_lsystem.m_depth, 7);
        // zorvik-render, an English tool, reads it as the program opens it: exit 1 with the
        // same message.
        const CommandResult r = RunRender({c.path.string(), "--stats"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zorvik-render: " + error + "\n");
        // The window speaks Russian.
        zorvik::SetMessageLanguage(zorvik::MessageLanguage::Russian);
        EXPECT_FALSE(doc.OnOpenDocument(c.path.string(), error));
        // The language is switched back before the checks, because the next round and later tests
        // in this process expect English messages.
        zorvik::SetMessageLanguage(zorvik::MessageLanguage::English);
        EXPECT_EQ(error.rfind("не удалось открыть «" + c.path.string() + "»: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.russian), std::string::npos) << error;
        EXPECT_EQ(doc.m_lsystem.m_depth, 7);
    }
    fs::remove_all(dir);
}

// Another tool that saves the image again may store the picture's text compressed (zTXt) or
// as international text (iTXt, compressed or not), as Pillow does: each opens as the picture.
// A compressed text that does not inflate is damaged.
TEST(PngDocument, ThePictureTextReSavedAsZtxtOrItxtOpens) {
    const fs::path dir = Folder("resaved");
    CLSystem picture = OddPictures()[1];
    const fs::path ours = dir / "ours.png";
    const std::string text = WritePng(picture, ours);
    // Pillow: the text again as zTXt, as iTXt compressed and not; then a zTXt whose data is no
    // zlib stream, with its CRC right, so that the fault is the text's.
    static const char* script =
        "import sys, struct, zlib\n"
        "from PIL import Image, PngImagePlugin\n"
        "src, out = sys.argv[1], sys.argv[2]\n"
        "text = open(sys.argv[3], 'rb').read().decode('latin-1')\n"
        "im = Image.open(src)\n"
        "for name, add in (('ztxt', lambda i: i.add_text('Zorvik', text, zip=True)),\n"
        "                  ('itxt-zip', lambda i: i.add_itxt('Zorvik', text, zip=True)),\n"
        "                  ('itxt', lambda i: i.add_itxt('Zorvik', text, 'ru', 'Zorvik'))):\n"
        "    info = PngImagePlugin.PngInfo()\n"
        "    add(info)\n"
        "    im.save(out + '/' + name + '.png', pnginfo=info)\n"
        "png = open(src, 'rb').read()\n"
        "at = png.index(b'tEXtZorvik')\n"
        "n = struct.unpack('>I', png[at - 4:at])[0]\n"
        "data = b'Zorvik\\0\\0' + b'not zlib'\n"
        "chunk = struct.pack('>I', len(data)) + b'zTXt' + data\n"
        "chunk += struct.pack('>I', zlib.crc32(b'zTXt' + data))\n"
        "open(out + '/bad-ztxt.png', 'wb').write(png[:at - 4] + chunk + png[at + 4 + n + 4:])\n";
    const fs::path textFile = dir / "text";
    std::ofstream(textFile, std::ios::binary) << text;
    int status = 0;
    const std::string out =
        RunAndCapture("/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(ours) + " " +
                          ShellQuote(dir) + " " + ShellQuote(textFile) + " 2>&1",
                      status);
    ASSERT_EQ(status, 0) << out;
    struct Case {
        const char* file;
        const char* chunk;  // the type that holds the text, as the file has it
    } cases[] = {{"ztxt.png", "zTXt"}, {"itxt-zip.png", "iTXt"}, {"itxt.png", "iTXt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Confirms that the text moved to the other chunk type and that no tEXt copy is left,
        // which the document could otherwise read instead.
        const std::string bytes = ReadBytes(dir / c.file);
        EXPECT_NE(bytes.find(std::string(c.chunk) + "Zorvik"), std::string::npos);
        EXPECT_EQ(bytes.find("tEXtZorvik"), std::string::npos);
        CZorvikDoc doc;
        std::string error;
        ASSERT_TRUE(doc.OnOpenDocument((dir / c.file).string(), error)) << error;
        EXPECT_EQ(Stored(doc.m_lsystem), Stored(picture));
    }
    // In bad-ztxt.png the script cut out the tEXt chunk, from the 4 length bytes before its type
    // to the 4 CRC bytes after its n data bytes, and put a zTXt chunk in its place. The checksum
    // passes, so the refusal has to come from inflating.
    CZorvikDoc doc;
    doc.m_lsystem.m_depth = 7;
    std::string error;
    EXPECT_FALSE(doc.OnOpenDocument((dir / "bad-ztxt.png").string(), error));
    EXPECT_NE(error.find("the PNG file is damaged (the text of chunk zTXt does not inflate)"),
              std::string::npos)
        << error;
    EXPECT_EQ(doc.m_lsystem.m_depth, 7);
    fs::remove_all(dir);
}

TEST(PngDocument, ZorvikRenderReadsThePictureOfItsOwnPng) {
    const fs::path dir = Folder("renderpng");
    const std::string png = (dir / "tree.png").string();
    const std::vector<std::string> sets = {"--set", "atom=F",     "--set", "fString=F[+F]F[-F]F",
                                           "--set", "angle=25.7", "--set", "depth=3"};
    std::vector<std::string> write = sets;
    write.insert(write.end(), {"-o", png, "--save-frc", (dir / "direct.frc").string()});
    CommandResult r = RunRender(write);
    ASSERT_EQ(r.status, 0) << r.err;
    // No --set is given here, so the parameters can come only from the PNG. Equal .frc bytes then
    // show that nothing was lost, including the 25.7 that binary cannot hold exactly.
    r = RunRender({png, "--save-frc", (dir / "again.frc").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir / "again.frc"), ReadBytes(dir / "direct.frc"));
    fs::remove_all(dir);
}

}  // namespace
