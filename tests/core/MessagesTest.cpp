// The messages of the layers without Qt: English by default (zorvik-render and these tests read
// them), Russian for the window program, with file names and the system's reason unchanged.
#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/CArchive.h"
#include "zorvik/core/FileBytes.h"
#include "zorvik/core/Messages.h"

namespace {

// Russian for the length of one test, English again after it whatever happens.
class InRussian {
public:
    InRussian() { zorvik::SetMessageLanguage(zorvik::MessageLanguage::Russian); }
    ~InRussian() { zorvik::SetMessageLanguage(zorvik::MessageLanguage::English); }
};

TEST(Messages, ArgumentsGoInAsTheyAreInEitherLanguage) {
    using zorvik::LocalizedMessage;
    // A file name that looks like a pattern is not read as one.
    EXPECT_EQ(LocalizedMessage("cannot open '%1': %2", {"%2 100%.frc", "No such file"}),
              "cannot open '%2 100%.frc': No such file");
    InRussian russian;
    EXPECT_EQ(LocalizedMessage("cannot open '%1': %2", {"%2 100%.frc", "No such file"}),
              "не удалось открыть «%2 100%.frc»: No such file");
    // A pattern that the catalogue lacks stays English rather than being lost.
    EXPECT_EQ(LocalizedMessage("no such pattern %1", {"x"}), "no such pattern x");
}

TEST(Messages, CountsOfBytesTakeTheirRussianForm) {
    struct Case {
        std::uint64_t count;
        const char* english;
        const char* russian;
    } cases[] = {{0, "0 bytes", "0 байт"},     {1, "1 byte", "1 байт"},
                 {2, "2 bytes", "2 байта"},    {4, "4 bytes", "4 байта"},
                 {5, "5 bytes", "5 байт"},     {11, "11 bytes", "11 байт"},
                 {12, "12 bytes", "12 байт"},  {14, "14 bytes", "14 байт"},
                 {22, "22 bytes", "22 байта"}, {112, "112 bytes", "112 байт"}};
    for (const Case& c : cases) {
        EXPECT_EQ(zorvik::CountOfBytes(c.count), c.english);
        InRussian russian;
        EXPECT_EQ(zorvik::CountOfBytes(c.count), c.russian);
    }
}

// The real failures of the file layer, each in Russian from end to end.
TEST(Messages, FileErrorsAreRussianThroughout) {
    TempFolder folder;
    InRussian russian;
    std::string bytes;
    std::string error;
    EXPECT_FALSE(zorvik::ReadFileBytes(folder.File("none"), bytes, error));
    EXPECT_EQ(error, "не удалось открыть «" + folder.File("none") + "»: No such file or directory");
    EXPECT_FALSE(zorvik::ReadFileBytes("/dev/null", bytes, error));
    EXPECT_EQ(error, "не удалось прочитать «/dev/null»: это не обычный файл");

    zorvik::AtomicFileWriter writer(folder.File("missing/x.frc"));
    EXPECT_FALSE(writer.Open());
    EXPECT_EQ(
        writer.Error().rfind("не удалось записать «" + folder.File("missing/x.frc") + "»: ", 0), 0u)
        << writer.Error();

    const std::string cut(
        "\x05"
        "ab",
        3);  // a string of five characters, cut after two
    CArchive archive = CArchive::ForLoading(cut);
    archive.SetFieldName("field 1, the atom");
    CString text;
    archive >> text;
    ASSERT_TRUE(archive.Failed());
    EXPECT_EQ(archive.Error(),
              "в данных только 3 байта: поле 1, атом (символы строки) требует 5 байт начиная с "
              "байта 1");
}

}  // namespace
