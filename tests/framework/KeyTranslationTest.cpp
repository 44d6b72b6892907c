#include <gtest/gtest.h>
#include <ostream>

#include <QKeyEvent>

#include "zorvik/framework/KeyCodes.h"

namespace {

struct KeyCase {
    const char* name;
    KeyPress press;
    UINT expected;
};

// Readable in the test list in place of the bytes of the case.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name << " -> virtual key " << c.expected;
}

class KeyTranslationTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslationTest, GivesTheVirtualKeyCode) {
    EXPECT_EQ(TranslateKey(GetParam().press), GetParam().expected);
}

// X11 keycodes of the physical keys Z and X.
constexpr unsigned kX11KeyZ = 52;
constexpr unsigned kX11KeyX = 53;
// What Qt reports for the Cyrillic letters on those keys ("я" and "ч").
constexpr int kCyrillicYa = 0x42f;
constexpr int kCyrillicChe = 0x427;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslationTest,
    ::testing::Values(
        KeyCase{"Left", {Qt::Key_Left}, VK_LEFT}, KeyCase{"Up", {Qt::Key_Up}, VK_UP},
        KeyCase{"Right", {Qt::Key_Right}, VK_RIGHT}, KeyCase{"Down", {Qt::Key_Down}, VK_DOWN},
        KeyCase{"X", {Qt::Key_X}, 88}, KeyCase{"Z", {Qt::Key_Z}, 90}, KeyCase{"Y", {Qt::Key_Y}, 89},
        KeyCase{"KeypadPlus", {Qt::Key_Plus, true}, VK_ADD},
        KeyCase{"MainPlus", {Qt::Key_Plus, false}, VK_OEM_PLUS},
        KeyCase{"MainEquals", {Qt::Key_Equal, false}, VK_OEM_PLUS},
        KeyCase{"KeypadMinus", {Qt::Key_Minus, true}, VK_SUBTRACT},
        KeyCase{"MainMinus", {Qt::Key_Minus, false}, VK_OEM_MINUS},
        KeyCase{"Comma", {Qt::Key_Comma}, VK_OEM_COMMA},
        KeyCase{"ShiftedComma", {Qt::Key_Less}, VK_OEM_COMMA},
        KeyCase{"Period", {Qt::Key_Period}, VK_OEM_PERIOD}, KeyCase{"Digit", {Qt::Key_5}, 53},
        KeyCase{"KeypadDigit", {Qt::Key_5, true}, 101},
        KeyCase{"Enter", {Qt::Key_Return}, VK_RETURN},
        KeyCase{"Escape", {Qt::Key_Escape}, VK_ESCAPE}, KeyCase{"F1", {Qt::Key_F1}, VK_F1},
        KeyCase{"CyrillicOnXKeyUnderX11", {kCyrillicChe, false, true, kX11KeyX}, 88},
        KeyCase{"CyrillicOnZKeyUnderX11", {kCyrillicYa, false, true, kX11KeyZ}, 90},
        KeyCase{"CyrillicWithoutPhysicalKey", {kCyrillicChe, false, false, kX11KeyX}, 0u},
        KeyCase{"LatinLayoutWinsOverPhysicalKey", {Qt::Key_Y, false, true, kX11KeyZ}, 89}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(KeyEventTranslation, KeypadModifierOfARealEventIsSeen) {
    QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
    QKeyEvent main(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(TranslateKeyEvent(keypad), VK_ADD);
    EXPECT_EQ(TranslateKeyEvent(main), VK_OEM_PLUS);
}

}  // namespace
