/*
 * Opens the L-system editor modally, acts on it with simulated keys and clicks, and checks which
 * values reach the dialog's members. A step is queued with WhenModal before DoModal, runs inside
 * the dialog's loop and has to close the window; the checks on results follow once DoModal
 * returns. Where members must stay unchanged, a second dialog that is filled alike but never
 * opened serves as the reference. The last test opens nothing and compares two templates item by
 * item.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <bit>
#include <climits>
#include <cstdint>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ModalDriver.h"
#include "zorvik/dialogs/CLSystemDialog.h"
#include "zorvik/framework/DialogTemplate.h"
#include "zorvik/resources/DialogTemplates.h"
#include "zorvik/resources/resource.h"

using namespace zorvik::test;

namespace {

// Lets doubles be compared by bit pattern, which is stricter than ==: 0.0 and -0.0 are equal but
// have different bits.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop. The
// bytes are gathered in a std::string, which keeps its length and so does not stop at the zero
// byte that comes first.
CString EveryByte() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        bytes += static_cast<char>(byte);
    }
    return CString(bytes);
}

// The cast gives null for a control that is not a line edit, and callers use the result unchecked,
// so the id must name an edit field. The tests call this only inside a queued step, while the
// dialog is open.
QLineEdit* Edit(const CDialog& dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

// Sets values that are hard to carry through text and back: control and high bytes, an empty
// string, a tab, fractions without an exact binary form and negative numbers. Two dialogs filled
// here start out identical, which the comparisons rely on.
void Fill(CLSystemDialog& dialog) {
    dialog.m_atom = EveryByte();
    dialog.m_fString = CString("F-F++F-F \xC0\xFF\x98");
    dialog.m_xString = CString();
    dialog.m_yString = CString("Y\tY");
    // Needs 17 significant digits, 25.714285714285715, to read back as the same double.
    dialog.m_angle = 180.0 / 7.0;
    // The two ends of the 32-bit range. The lower one has no positive counterpart, so code that
    // read the digits first and negated afterwards would overflow at 2147483648.
    dialog.m_x0 = INT32_MIN;
    dialog.m_y0 = INT32_MAX;
    dialog.m_scale = -133000;
    dialog.m_startAngle = -0.1;
    dialog.m_depth = -4;
}

// Uses EXPECT throughout, so one run reports each field that differs and not just the first.
void ExpectSameFields(const CLSystemDialog& actual, const CLSystemDialog& expected) {
    EXPECT_EQ(actual.m_atom, expected.m_atom);
    EXPECT_EQ(actual.m_fString, expected.m_fString);
    EXPECT_EQ(actual.m_xString, expected.m_xString);
    EXPECT_EQ(actual.m_yString, expected.m_yString);
    EXPECT_EQ(Bits(actual.m_angle), Bits(expected.m_angle));
    EXPECT_EQ(actual.m_x0, expected.m_x0);
    EXPECT_EQ(actual.m_y0, expected.m_y0);
    EXPECT_EQ(actual.m_scale, expected.m_scale);
    EXPECT_EQ(Bits(actual.m_startAngle), Bits(expected.m_startAngle));
    EXPECT_EQ(actual.m_depth, expected.m_depth);
}

// The watchdog is a member, so its time starts before the test body and it outlives TearDown.
// TearDown closes a window that a failed step left open, which keeps it away from the next test,
// and fails the test for it.
class LSystemDialogTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_FALSE(CloseLeftoverModals()); }
    ModalWatchdog m_watchdog;
};

TEST_F(LSystemDialogTest, OkWithoutChangesGivesBackEveryFieldExactly) {
    CLSystemDialog dialog;
    Fill(dialog);
    CLSystemDialog before;
    Fill(before);
    QString angleText;
    WhenModal([&](QWidget* window) {
        // The text has to be read while the dialog is open and is compared after it closes.
        angleText = Edit(dialog, IDC_ANGLE)->text();
        PressKey(window, Qt::Key_Return);  // OK is the default button
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(angleText, QStringLiteral("25.714285714285715"));
    ExpectSameFields(dialog, before);
}

// The atom has the focus with its text selected, so typing starts the edit; Tab goes on
// through the fields in template order, then OK and Cancel, and back to the atom.
TEST_F(LSystemDialogTest, TheAtomStartsFocusedAndTabGoesThroughTheFieldsInTemplateOrder) {
    CLSystemDialog dialog;
    Fill(dialog);
    std::vector<QWidget*> visited;
    std::vector<QWidget*> expected;
    QString selected;
    QString atom;
    WhenModal([&](QWidget* window) {
        selected = Edit(dialog, IDC_ATOM)->selectedText();
        atom = Edit(dialog, IDC_ATOM)->text();
        // Relies on the field ids being consecutive and in template order.
        for (int id = IDC_ATOM; id <= IDC_DEPTH; ++id) {
            expected.push_back(dialog.GetDlgItem(id));
        }
        expected.push_back(FindButton(window, "OK"));
        expected.push_back(FindButton(window, "Cancel"));
        // The atom a second time closes the ring: ten fields, two buttons and the atom again make
        // 13 stops.
        expected.push_back(dialog.GetDlgItem(IDC_ATOM));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Recorded before Tab is pressed, so the first entry is the focus the dialog opened
            // with.
            visited.push_back(QApplication::focusWidget());
            PressKey(window, Qt::Key_Tab);
        }
        PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(selected, atom);
    // Keeps the comparison above from passing on two empty strings.
    EXPECT_FALSE(selected.isEmpty());
}

// The first bad field in the exchange order is reported: the angle comes before the depth there,
// although the depth is lower on screen.
TEST_F(LSystemDialogTest, TheFirstBadFieldInExchangeOrderIsReported) {
    CLSystemDialog dialog;
    QString firstMessage;
    QString secondMessage;
    bool firstFocusOnAngle = false;
    bool secondFocusOnDepth = false;
    WhenModal([&](QWidget* window) {
        // Both fields are bad at once, 2.5 for an integer and abc for a number, so the message
        // shows which is checked first.
        TypeInto(Edit(dialog, IDC_DEPTH), "2.5");
        TypeInto(Edit(dialog, IDC_ANGLE), "abc");
        // Has to be queued before the click: the click opens the message box, which blocks this
        // step until it is answered.
        AnswerMessageBox(&firstMessage);
        Click(FindButton(window, "OK"));
        EXPECT_TRUE(WaitUntilActive(window));
        // The focus is read only after the dialog is active again, since the message box had taken
        // the activation.
        firstFocusOnAngle = QApplication::focusWidget() == Edit(dialog, IDC_ANGLE);

        // With the angle repaired the depth still holds 2.5, so the next OK gets as far as that
        // field.
        TypeInto(Edit(dialog, IDC_ANGLE), "22.5");
        AnswerMessageBox(&secondMessage);
        Click(FindButton(window, "OK"));
        EXPECT_TRUE(WaitUntilActive(window));
        secondFocusOnDepth = QApplication::focusWidget() == Edit(dialog, IDC_DEPTH);

        TypeInto(Edit(dialog, IDC_DEPTH), "-3");
        Click(FindButton(window, "OK"));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(firstMessage, zorvik::DoubleRefusalMessage());
    EXPECT_TRUE(firstFocusOnAngle);
    EXPECT_EQ(secondMessage, zorvik::IntegerRefusalMessage());
    EXPECT_TRUE(secondFocusOnDepth);
    EXPECT_EQ(dialog.m_angle, 22.5);
    EXPECT_EQ(dialog.m_depth, -3);
}

TEST_F(LSystemDialogTest, EmptyStringsZeroAndNegativeScaleAndDepthAreAccepted) {
    struct Case {
        const char* scale;
        const char* depth;
        std::int32_t expectedScale;
        std::int32_t expectedDepth;
    };
    // Each row gives the typed scale and depth, then the integers expected from them.
    const Case cases[] = {{"0", "0", 0, 0}, {"-1", "-7", -1, -7}, {"-133000", "0", -133000, 0}};
    for (const Case& c : cases) {
        CLSystemDialog dialog;
        Fill(dialog);
        WhenModal([&](QWidget* window) {
            // Fill has put text into three of these four, so an empty result shows that clearing a
            // field gets through.
            for (const int id : {IDC_ATOM, IDC_FSTRING, IDC_XSTRING, IDC_YSTRING}) {
                TypeInto(Edit(dialog, id), "");
            }
            TypeInto(Edit(dialog, IDC_SCALE), c.scale);
            TypeInto(Edit(dialog, IDC_DEPTH), c.depth);
            TypeInto(Edit(dialog, IDC_START_ANGLE), "-12.75");
            Click(FindButton(window, "OK"));
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.scale;
        EXPECT_TRUE(dialog.m_atom.IsEmpty());
        EXPECT_TRUE(dialog.m_fString.IsEmpty());
        EXPECT_TRUE(dialog.m_xString.IsEmpty());
        EXPECT_TRUE(dialog.m_yString.IsEmpty());
        EXPECT_EQ(dialog.m_scale, c.expectedScale);
        EXPECT_EQ(dialog.m_depth, c.expectedDepth);
        // 12.75 is 12 + 1/2 + 1/4, exact in binary, so plain equality is enough.
        EXPECT_EQ(dialog.m_startAngle, -12.75);
    }
}

TEST_F(LSystemDialogTest, CancelAfterEditsChangesNoMember) {
    CLSystemDialog dialog;
    Fill(dialog);
    CLSystemDialog before;
    Fill(before);
    WhenModal([&](QWidget* window) {
        for (int id = IDC_ATOM; id <= IDC_DEPTH; ++id) {
            // "1" is valid as a string, an integer and a fraction, so no field has a reason to be
            // refused.
            TypeInto(Edit(dialog, id), "1");
        }
        Click(FindButton(window, "Cancel"));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ExpectSameFields(dialog, before);
}

// The editor and the first page of the Properties sheet show the same ten pairs of label and
// field, the page's 23 dialog units lower.
TEST(LSystemTemplateTest, LabelsAndFieldsMatchThePropertiesPage23UnitsHigher) {
    zorvik::resources::RegisterDialogTemplates();
    const zorvik::DialogTemplate* editor = zorvik::FindDialogTemplate(IDD_LSYSTEM);
    const zorvik::DialogTemplate* page = zorvik::FindDialogTemplate(IDD_PROPPAGE_PICTURE);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(editor->caption, "Dialog");
    // Wider than the page by the column of the legend, the count and the warnings, which
    // follow the template's own 22 items so that their places and tab order stay.
    EXPECT_EQ(std::tie(editor->cx, editor->cy), std::make_tuple(372, 190));
    // 22 items, then 4 in the extra column and 5 units make 31; the index ranges below depend on
    // this.
    ASSERT_EQ(editor->items.size(), 31u);
    for (std::size_t i = 22; i < 26; ++i) {
        EXPECT_GE(editor->items[i].x, 240) << i;
        EXPECT_EQ(editor->items[i].style & zorvik::DialogStyle::TabStop, 0u) << i;
    }
    // The units of the five measures (angle, X0, Y0, scale, start angle), each in the free
    // line under its field, as wide as the field, above the next row's field.
    const int measured[] = {IDC_ANGLE, IDC_X0, IDC_Y0, IDC_SCALE, IDC_START_ANGLE};
    for (std::size_t i = 0; i < std::size(measured); ++i) {
        const zorvik::DialogItem& unit = editor->items[26 + i];
        // Looked up by id, because labels and fields alternate in the item list.
        const auto field = std::find_if(editor->items.begin(), editor->items.end(),
                                        [&](const auto& item) { return item.id == measured[i]; });
        ASSERT_NE(field, editor->items.end());
        EXPECT_EQ(unit.kind, zorvik::DialogItemKind::Label) << i;
        EXPECT_FALSE(unit.text.empty()) << i;
        EXPECT_EQ(std::tie(unit.x, unit.cx), std::tie(field->x, field->cx)) << i;
        EXPECT_GE(unit.y, field->y + field->cy) << i;
        // Rows are 23 units apart: the depth field at 152 is six rows below the atom's at 14.
        // Under a field 14 high that leaves 9 units for the text.
        EXPECT_LE(unit.y + unit.cy, field->y + 23) << i;
    }
    ASSERT_EQ(page->items.size(), 21u);
    for (std::size_t i = 0; i < 20; ++i) {
        // Skips the editor's two leading items: i = 0 pairs item 2 with the page's item 0, and i =
        // 19 pairs item 21 with item 19.
        const zorvik::DialogItem& mine = editor->items[i + 2];
        const zorvik::DialogItem& theirs = page->items[i];
        EXPECT_EQ(mine.kind, theirs.kind) << i;
        EXPECT_EQ(mine.text, theirs.text) << i;
        EXPECT_EQ(std::tie(mine.x, mine.cx, mine.cy), std::tie(theirs.x, theirs.cx, theirs.cy))
            << i;
        // The atom field at 14 in the editor is therefore at 37 on the page.
        EXPECT_EQ(mine.y + 23, theirs.y) << i;
        if (mine.kind == zorvik::DialogItemKind::Edit) {
            EXPECT_EQ(mine.id + 11, theirs.id) << i;  // 1000..1009 there, 1011..1020 here
        }
    }
    // A few fixed points of the editor itself.
    EXPECT_EQ(editor->items[2].text, "Атом");
    EXPECT_EQ(std::tie(editor->items[3].id, editor->items[3].x, editor->items[3].y),
              std::make_tuple(IDC_ATOM, 53, 14));
    EXPECT_EQ(editor->items[18].text, "Начальный угол");
    EXPECT_EQ(std::tie(editor->items[18].x, editor->items[18].y, editor->items[18].cx),
              std::make_tuple(126, 132, 56));
    EXPECT_EQ(std::tie(editor->items[21].id, editor->items[21].x, editor->items[21].y),
              std::make_tuple(IDC_DEPTH, 119, 152));
    // The two leading items share a line at 169, below the depth field at 152.
    EXPECT_EQ(std::tie(editor->items[0].x, editor->items[0].y), std::make_tuple(49, 169));
    EXPECT_EQ(std::tie(editor->items[1].x, editor->items[1].y), std::make_tuple(141, 169));
}

}  // namespace
