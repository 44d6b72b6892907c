// What the L-system editor says about the strings while the user types: the segment count at
// the depth typed, and warnings for brackets that do not balance and symbols the turtle skips.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ModalDriver.h"
#include "zorvik/dialogs/CLSystemDialog.h"
#include "zorvik/dialogs/RuleExplanation.h"
#include "zorvik/resources/resource.h"

using namespace zorvik::test;

namespace {

// One row of the table. The counts can be worked out by hand: the snowflake's atom has 3 F and its
// rule turns each F into 4, so depth 4 gives 3 * 4^4 = 768. The dragon starts with one F, and its
// X and Y rules double it at each step: 2^12 = 4096.
struct ExplainCase {
    const char* name;
    const char* atom;
    const char* fString;
    const char* xString;
    const char* yString;
    // Empty when the typed depth is no integer; the count line then says so instead of giving a
    // number. A negative depth is valid and counts the atom as it stands, so "F+F" at -3 gives 2.
    std::optional<std::int32_t> depth;
    // Above 10^18 the text says only that the count is more than that: ten F per F at depth 20
    // would be 10^20, too large even for 64 bits.
    const char* count;    // UTF-8
    // One line per string at fault, or empty. Rules are checked even at depth 0, where they are
    // not applied. In "F]+[F]]" the inner pair matches, which leaves 2 closing brackets. A skipped
    // symbol is named once, and after 12 of them the rest become "и другие".
    const char* warning;  // UTF-8
};

class ExplainTest : public ::testing::TestWithParam<ExplainCase> {};

TEST_P(ExplainTest, CountAndWarningsOfTheTypedStrings) {
    const ExplainCase& c = GetParam();
    PictureFields fields;
    fields.m_atom = c.atom;
    fields.m_fString = c.fString;
    fields.m_xString = c.xString;
    fields.m_yString = c.yString;
    fields.m_depth = 99;  // the depth typed counts, not this one
    const RuleExplanation explanation = ExplainRules(fields, c.depth);
    EXPECT_EQ(explanation.count, QString::fromUtf8(c.count));
    EXPECT_EQ(explanation.warning, QString::fromUtf8(c.warning));
}

// The count's digits are grouped with no-break spaces.
INSTANTIATE_TEST_SUITE_P(
    Rules, ExplainTest,
    ::testing::Values(
        ExplainCase{"Snowflake", "F++F++F", "F-F++F-F", "", "", 4, "Отрезков при глубине 4: 768",
                    ""},
        ExplainCase{"DragonGroupsItsDigits", "FX", "F", "X+YF+", "-FX-Y", 12,
                    "Отрезков при глубине 12: 4\u00A0096", ""},
        ExplainCase{"NegativeDepthDrawsTheAtom", "F+F", "FF", "", "", -3,
                    "Отрезков при глубине -3: 2", ""},
        ExplainCase{"TenToTheTwentySaturates", "F", "FFFFFFFFFF", "", "", 20,
                    "Отрезков при глубине 20: более 10^18", ""},
        ExplainCase{"DepthThatIsNoInteger", "F", "F", "", "", std::nullopt,
                    "Глубина не целое число: отрезки не сосчитаны", ""},
        ExplainCase{"OpenBracketInTheAtom", "F[+F", "F", "", "", 1, "Отрезков при глубине 1: 2",
                    "В атоме 1 «[» без «]»: скобки не сбалансированы."},
        ExplainCase{"CloseBeforeOpenInARule", "F", "F]+[F]]", "", "", 0,
                    "Отрезков при глубине 0: 1",
                    "В F-строке 2 «]» без «[»: скобки не сбалансированы."},
        ExplainCase{"SkippedSymbolsEachOnce", "F f", "F", "aXa", "Y\xC0", 0,
                    "Отрезков при глубине 0: 1",
                    "В атоме черепаха пропускает пробел, «f».\n"
                    "В X-строке черепаха пропускает «a».\n"
                    "В Y-строке черепаха пропускает «А»."},
        ExplainCase{"ManySkippedSymbolsAreCut", "abcdefghijklmnop", "F", "", "", 0,
                    "Отрезков при глубине 0: 0",
                    "В атоме черепаха пропускает «a», «b», «c», «d», «e», «f», «g», «h», «i», "
                    "«j», «k», «l» и другие."}),
    [](const ::testing::TestParamInfo<ExplainCase>& info) { return std::string(info.param.name); });

// A missing label gives a text that no expectation matches, so the test fails on a comparison
// instead of crashing on a null pointer.
QString LabelText(const CDialog& dialog, int id) {
    auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(id));
    return label ? label->text() : QStringLiteral("(no label)");
}

class LSystemDialogExplainTest : public ::testing::Test {
protected:
    ModalWatchdog m_watchdog;
};

// The count and the warning follow the typing at once; OK is still taken with a warning shown.
TEST_F(LSystemDialogExplainTest, TheDialogExplainsAsTheUserTypesAndStillTakesOk) {
    CLSystemDialog dialog;
    dialog.SetFields(BuiltInPicture());
    QString opened;
    QString deeper;
    QString warned;
    // Handed over before DoModal, which returns only once the dialog is closed; the texts are
    // therefore copied out here and compared afterwards.
    WhenModal([&](QWidget* window) {
        opened = LabelText(dialog, IDC_SEGMENT_COUNT);
        // One level deeper multiplies the count by 4: 768 becomes 3072.
        TypeInto(qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_DEPTH)), QStringLiteral("5"));
        deeper = LabelText(dialog, IDC_SEGMENT_COUNT);
        TypeInto(qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_ATOM)), QStringLiteral("F[+F"));
        warned = LabelText(dialog, IDC_RULE_WARNING);
        // Ends DoModal. The unbalanced atom must still reach m_atom below, so the warning informs
        // and does not block.
        Click(FindButton(window, QStringLiteral("OK")));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(opened, QStringLiteral("Отрезков при глубине 4: 768"));
    EXPECT_EQ(deeper, QString::fromUtf8("Отрезков при глубине 5: 3\u00A0072"));
    EXPECT_EQ(warned, QStringLiteral("В атоме 1 «[» без «]»: скобки не сбалансированы."));
    EXPECT_EQ(dialog.m_atom, CString("F[+F"));
    EXPECT_EQ(dialog.m_depth, 5);
}

}  // namespace
