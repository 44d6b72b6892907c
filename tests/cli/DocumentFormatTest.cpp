// Which reader a document goes to: the name's extension decides (.frc, .png, .lsys, .l), else
// the content; standard input is told by its content. And what reaches a message of the file's
// own text: a bounded excerpt without control bytes, in every reader.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "CommandRunner.h"
#include "IndependentBmpReader.h"
#include "TempFolder.h"
#include "zorvik/core/TextExcerpt.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/DocumentFormat.h"
#include "zorvik/document/SettingsFile.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void PutBigEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// A PNG of one tEXt chunk and IEND, with correct CRCs: all the document reader looks at.
std::string PngWithText(const std::string& keyword, const std::string& text) {
    std::string png = "\x89PNG\r\n\x1a\n";
    auto chunk = [&png](const std::string& type, const std::string& data) {
        PutBigEndian32(png, static_cast<std::uint32_t>(data.size()));
        const std::string body = type + data;
        png += body;
        PutBigEndian32(
            png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
    };
    chunk("tEXt", keyword + '\0' + text);
    chunk("IEND", "");
    return png;
}

// The .frc and PNG files of one picture of zorvik-render's, and that picture's .frc bytes.
struct Samples {
    explicit Samples(const TempFolder& folder) {
        const CommandResult r =
            RunRender({"--set", "depth=2", "--set", "x0=1234", "--size", "8x8", "-o",
                       folder.File("made.png"), "--save-frc", folder.File("made.frc")});
        EXPECT_EQ(r.status, 0) << r.err;
        frc = ReadBytes(folder.File("made.frc"));
        png = ReadBytes(folder.File("made.png"));
    }
    std::string frc;
    std::string png;
};

// The .frc bytes a document's picture saves as, or the error of reading it.
std::string OpenedAsFrc(const std::string& path) {
    CZorvikDoc document;
    std::string error;
    if (!document.OnOpenDocument(path, error)) {
        return "error: " + error;
    }
    TempFolder folder;
    EXPECT_TRUE(document.OnSaveDocument(folder.File("saved.frc"), error)) << error;
    return ReadBytes(folder.File("saved.frc"));
}

TEST(DocumentFormat, TheNameDecidesAndOnlyANameWithoutAKnownExtensionIsToldByItsContent) {
    TempFolder folder;
    const Samples samples(folder);
    std::string flipped = samples.png;
    flipped[1] ^= 0x01;  // one bit of the signature: no longer a PNG, nor a .frc
    struct Case {
        const char* name;
        std::string bytes;
        std::string opensAs;  // the .frc bytes, or the start of the error
    } cases[] = {
        {"a.frc", samples.frc, samples.frc},
        {"a.png", samples.png, samples.frc},
        {"a.PNG", samples.png, samples.frc},
        {"plain", samples.png, samples.frc},
        {"plain.dat", samples.frc, samples.frc},
        {"folder.png.d/plain", samples.frc, samples.frc},
        // Without a telling name, a .frc is taken only when its fields end at the file's end.
        {"plain.dat", samples.frc + "x",
         "error: '%' is none of the document formats (.frc, .png, .lsys, .l)"},
        {"a.frc", samples.frc + "x", samples.frc},
        // A damaged PNG is a damaged PNG, never a .frc whose atom starts with odd bytes.
        {"a.png", flipped, "error: cannot open '%': it is not a PNG file"},
        {"a.png", samples.frc, "error: cannot open '%': it is not a PNG file"},
        {"a.Png", samples.frc, "error: cannot open '%': it is not a PNG file"},
        // A text document's name: the text reader's error, with its line.
        {"a.lsys", samples.frc, "error: '%', line 1, column "},
        {"a.l", samples.png, "error: '%', line 2, column "},
        {"a.LSYS", samples.frc, "error: '%', line 1, column "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        fs::create_directories(fs::path(path).parent_path());
        WriteFile(path, c.bytes);
        std::string expected = c.opensAs;
        if (const std::size_t at = expected.find('%'); at != std::string::npos) {
            expected.replace(at, 1, path);
        }
        const std::string opened = OpenedAsFrc(path);
        EXPECT_EQ(opened.substr(0, expected.size()), expected) << opened;
        fs::remove(path);
    }
}

TEST(DocumentFormat, TextWithoutATellingNameIsReadAsText) {
    TempFolder folder;
    const std::string text =
        "# a comment first\n\nlsys 1\naxiom: F\nangle: 90\ndepth: 1\nF -> F+F\n";
    for (const char* name : {"plain", "plain.txt"}) {
        SCOPED_TRACE(name);
        WriteFile(folder.File(name), "\xEF\xBB\xBF" + text);
        CZorvikDoc document;
        std::string error;
        ASSERT_TRUE(document.OnOpenDocument(folder.File(name), error)) << error;
        EXPECT_TRUE(document.IsTextDocument());
    }
    EXPECT_EQ(DocumentFormatFromContent("lsys\n"), std::nullopt);
    EXPECT_EQ(DocumentFormatFromContent("  LSYS\t1\n"), DocumentFormat::LsysText);
}

// zorvik-render tells a document without a telling name by its content too, and draws what the
// content holds: a text document as its own systems (not the built-in picture), a .frc only
// when its fields end at the file's end; anything else is refused with a message.
TEST(DocumentFormat, TheRendererReadsADocumentOfAnotherNameByItsContent) {
    TempFolder folder;
    const Samples samples(folder);
    const std::string plants =
        "# two systems\nlsys 1\nname: Bush\naxiom: F\nangle: 90\ndepth: 2\nF -> F+F-F\n"
        "name: Curve\naxiom: F\nangle: 60\ndepth: 1\nF -> FF\n";
    const std::string entry = "Koch {\n Angle 6\n Axiom F\n F=F+F--F+F\n}\n";  // depth 4
    std::string noise;
    for (int i = 0; i < 100000; ++i) {
        noise += static_cast<char>((i * 7919 + 13) % 251);
    }
    const std::string refused = "is none of the document formats (.frc, .png, .lsys, .l)";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> args;
        int status;
        std::string shown;  // the start of a line of stdout, or a part of stderr
    } cases[] = {
        {"x.txt", plants, {"--stats"}, 0, "system: Bush\nsegments: 9\n"},
        {"xnoext", plants, {"--stats"}, 0, "system: Bush\nsegments: 9\n"},
        {"x.txt", plants, {"--list"}, 0, "Bush\nCurve\n"},
        {"k.txt", entry, {"--stats"}, 0, "system: Koch\nsegments: 256\n"},
        {"x.txt", plants, {"--save-frc", folder.File("out.frc")}, 2, "--save-frc"},
        {"f.dat", samples.frc, {"--save-frc", folder.File("same.frc")}, 0, ""},
        {"f.dat", samples.frc + "x", {"--stats"}, 1, refused},
        {"f.frc", samples.frc + "x", {"--save-frc", folder.File("kept.frc")}, 0, ""},
        {"rand.bin", noise, {"--stats"}, 1, refused},
        {"empty", "", {"--stats"}, 1, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.args[0]);
        const std::string path = folder.File(c.name);
        WriteFile(path, c.bytes);
        std::vector<std::string> args = {path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandResult r = RunRender(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE((r.out + r.err).find(c.shown), std::string::npos) << r.out << r.err;
        if (c.status == 1) {
            EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
            EXPECT_NE(r.err.find("'" + path + "'"), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(folder.File("out.frc")));
    EXPECT_EQ(ReadBytes(folder.File("same.frc")), samples.frc);
    EXPECT_EQ(ReadBytes(folder.File("kept.frc")), samples.frc);
    // Standard input: the same content rule.
    const CommandResult entryIn = RunRender({"-", "--stats"}, {}, entry);
    EXPECT_EQ(entryIn.status, 0) << entryIn.err;
    EXPECT_NE(entryIn.out.find("segments: 256\n"), std::string::npos) << entryIn.out;
    const CommandResult noiseIn = RunRender({"-", "--stats"}, {}, noise);
    EXPECT_EQ(noiseIn.status, 1);
    EXPECT_NE(noiseIn.err.find("'standard input' " + refused), std::string::npos) << noiseIn.err;
}

TEST(DocumentFormat, AFrcNamedSoIsReadAsOneEvenWhenItsAtomStartsLikeAPng) {
    TempFolder folder;
    const CommandResult r = RunRender({"--set", std::string("atom=\x89PNG\r\n\x1a\nF"), "--set",
                                       "depth=0", "--save-frc", folder.File("odd.frc")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(OpenedAsFrc(folder.File("odd.frc")), ReadBytes(folder.File("odd.frc")));
}

TEST(DocumentFormat, StandardInputIsADocumentToldByItsContent) {
    TempFolder folder;
    const Samples samples(folder);
    for (const std::string* input : {&samples.frc, &samples.png}) {
        const CommandResult r = RunRender({"-", "--save-frc", folder.File("in.frc")}, {}, *input);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadBytes(folder.File("in.frc")), samples.frc);
    }
    // After "--" too, and through a real pipe (no regular file behind it).
    int status = 0;
    const std::string out =
        RunAndCapture("cat '" + folder.File("made.png") + "' | '" + ZORVIK_RENDER_PATH +
                          "' --save-frc '" + folder.File("piped.frc") + "' -- - 2>&1",
                      status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(ReadBytes(folder.File("piped.frc")), samples.frc);

    // The text of L-systems too, drawn by its own rules.
    const CommandResult text =
        RunRender({"-", "--stats"}, {}, "lsys 1\naxiom: F\nangle: 90\ndepth: 2\nF -> F+F-F\n");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("segments: 9\n"), std::string::npos) << text.out;
    const CommandResult broken = RunRender({"-", "--stats"}, {}, "lsys 1\naxiom: F(\n");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("'standard input', line 2"), std::string::npos) << broken.err;

    const CommandResult empty = RunRender({"-", "--stats"}, {}, std::string());
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("'standard input'"), std::string::npos) << empty.err;
    EXPECT_EQ(Lines(empty.err).size(), 1u) << empty.err;
}

TEST(DocumentFormat, StandardInputIsOneDocumentWithoutABaseName) {
    TempFolder folder;
    struct Case {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"-", "-", "--stats"}, "one document only"},
        {{"-", "-o", folder.File("%n.bmp")}, "no name for %n"},
        {{"-", folder.File("a.frc"), "-o", folder.File("%n.bmp")}, "no name for %n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const CommandResult r = RunRender(c.args, {}, std::string());
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(TextExcerpt, AFilesTextIsCutAndItsControlBytesReplaced) {
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
        {std::string("a\0b\r\n\x7f", 6), "a\\x00b\\x0D\\x0A\\x7F"},
        {std::string(40, 'x'), std::string(40, 'x')},
        {std::string(41, 'x'), std::string(40, 'x') + "..."},
        {"\xd0\x96", "\xd0\x96"},  // the bytes of a UTF-8 letter are not control bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zorvik::Excerpt(c.text), c.shown) << c.text;
    }
}

// A crafted file quotes at most an excerpt of its text, with nothing a terminal would obey: the
// picture text of a PNG, and the settings file.
TEST(TextExcerpt, EveryReaderQuotesABadLineAsABoundedPrintableExcerpt) {
    TempFolder folder;
    const std::string attack = "\x1b[2J\x1b]0;owned\x07" + std::string(1 << 20, 'A');
    const std::string text = "Zorvik picture 1\natom=F\nangle=" + attack +
                             "\nfString=F\nscale=1\nxString=\ndepth=1\nyString=\nx0=0\n"
                             "startAngle=0\ny0=0\n";
    WriteFile(folder.File("crafted.png"), PngWithText("Zorvik", text));
    std::string settings = "1000\n10\n1000\nendl\nF\nF\n\n\n" + attack + "\n0\n0\n1\n0\n1\n";
    WriteFile(folder.File("fract.ini"), settings);

    const CommandResult png = RunRender({folder.File("crafted.png"), "--stats"});
    const CommandResult ini = RunRender({"--ini", folder.File("fract.ini"), "--stats"});
    for (const CommandResult* r : {&png, &ini}) {
        EXPECT_EQ(r->status, 1);
        ASSERT_EQ(Lines(r->err).size(), 1u) << r->err.substr(0, 200);
        EXPECT_LT(r->err.size(), 400u) << r->err.substr(0, 200);
        for (std::size_t i = 0; i + 1 < r->err.size(); ++i) {
            const auto byte = static_cast<unsigned char>(r->err[i]);
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << i << " of " << r->err;
        }
        EXPECT_NE(r->err.find("\\x1B[2J\\x1B]0;owned\\x07AAAA"), std::string::npos) << r->err;
    }
}

}  // namespace
