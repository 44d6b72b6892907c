/*
 * Checks the conversion between CP1251 bytes in a CString and the QString an edit field holds.
 * Control bytes and the unassigned 0x98 travel as U+F000 plus the byte, so going from bytes to
 * text and back loses nothing. The other way is not exact: a plain tab comes back as U+F009, and
 * characters without a byte become question marks.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "zorvik/framework/Cp1251.h"

using zorvik::Cp1251ToQString;
using zorvik::QStringToCp1251;

namespace {

// Built through a std::string, whose length counts the zero byte; a C string would end there.
CString AllBytes() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        bytes += static_cast<char>(byte);
    }
    return CString(bytes);
}

TEST(Cp1251Test, EveryByteSurvivesAnEditField) {
    QLineEdit edit;
    edit.setMaxLength(1000);
    edit.setText(Cp1251ToQString(AllBytes()));
    EXPECT_EQ(QStringToCp1251(edit.text()), AllBytes());
}

TEST(Cp1251Test, LettersAndSignsAreThoseOfTheCodePage) {
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {{'F', u'F'},       {0xC0, u'А'}, {0xFF, u'я'},     {0xA8, u'Ё'},
                          {0xB8, u'ё'},      {0xB9, u'№'}, {0x88, u'€'},     {0x80, u'Ђ'},
                          {0xA0, u'\u00A0'}, {0x96, u'–'}, {0xAD, u'\u00AD'}};
    for (const Case& c : cases) {
        const CString byte(std::string(1, static_cast<char>(c.byte)));
        EXPECT_EQ(Cp1251ToQString(byte), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(QStringToCp1251(QString(QChar(c.character))), byte) << int(c.byte);
    }
}

TEST(Cp1251Test, BytesWithoutACharacterAreKeptInThePrivateUseArea) {
    EXPECT_EQ(Cp1251ToQString(CString("\x98")), QString(QChar(0xF098)));
    EXPECT_EQ(Cp1251ToQString(CString("\t")), QString(QChar(0xF009)));
    EXPECT_EQ(Cp1251ToQString(CString(std::string(1, '\0'))), QString(QChar(0xF000)));
    EXPECT_EQ(Cp1251ToQString(CString("\x7F")), QString(QChar(0xF07F)));
}

TEST(Cp1251Test, TextTheCodePageCannotHoldBecomesQuestionMarks) {
    // A typed or pasted tab is a control byte; CJK, Greek and an emoji (one character of two
    // UTF-16 units) have no byte; U+F041 is private use outside the mapping.
    EXPECT_EQ(QStringToCp1251(QString::fromUtf8("a\tb")), CString("a\tb"));
    // One question mark per character, not per UTF-16 unit: the emoji's surrogate pair gives a
    // single one.
    EXPECT_EQ(QStringToCp1251(QString::fromUtf8("F中λ😀x")), CString("F???x"));
    // Byte 0x41 has a character of its own, so U+F041 is not accepted as a second spelling of it.
    EXPECT_EQ(QStringToCp1251(QString(QChar(0xF041))), CString("?"));
}

}  // namespace
