/*
 * Sends key presses and depth commands to the running program and checks which picture field
 * changes, by how much, and how often the view repaints. The fixture gives the view its own move,
 * zoom and rotate steps after the start, and the expected changes in the tests are built on those
 * numbers. A table covers the ordinary keys, including ones that must do nothing; separate tests
 * cover the limits: the smallest scale that can still be reduced, auto-repeat, and sums that pass
 * the ends of the 32-bit range.
 */
#include <QKeyEvent>
#include <QTest>
#include <climits>
#include <ostream>

#include "AppFixture.h"
#include "zorvik/resources/resource.h"

namespace {

// None marks a key that must leave the picture alone, and the test then also expects an unmodified
// document.
enum class Field { X0, Y0, Depth, Scale, StartAngle, None };

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Field field;
    // A double, so that one type serves both the whole-number fields and the angle.
    double change;  // the field's new value minus its old one
    bool repaints;
};

// Readable in the test list in place of the bytes of the case.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name << ": change " << c.change << (c.repaints ? ", repaints" : ", no repaint");
}

// A double holds every 32-bit integer exactly, so the difference of two values is exact and can be
// compared for equality.
double Value(const CLSystem& picture, Field field) {
    switch (field) {
        case Field::X0:
            return picture.m_x0;
        case Field::Y0:
            return picture.m_y0;
        case Field::Depth:
            return picture.m_depth;
        case Field::Scale:
            return picture.m_scale;
        case Field::StartAngle:
            return picture.m_startAngle;
        case Field::None:
            return 0;
    }
    // Reached only by a value outside the enumerators, since every case returns.
    return 0;
}

class NavigationFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        // Set after the start, once there is a view. The three steps differ from one another, so a
        // key that used the wrong one would be noticed.
        View()->m_moveStep = 700;
        View()->m_zoomStep = 1500;
        View()->m_rotateStep = 2.5;
        ViewWidget()->setFocus();
    }
    // Compares the fields the keys in the table can change; others, such as the atom, are not
    // looked at.
    bool SameFields(const CLSystem& a, const CLSystem& b) const {
        return a.m_x0 == b.m_x0 && a.m_y0 == b.m_y0 && a.m_depth == b.m_depth &&
               a.m_scale == b.m_scale && a.m_startAngle == b.m_startAngle;
    }
};

class KeyTableTest : public NavigationFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTableTest, KeyChangesItsFieldByItsStepAndRepaints) {
    const KeyCase& c = GetParam();
    // A full copy of the picture, since the key changes the live one in place.
    const CLSystem before = Picture();
    const int paints = Paints();
    QTest::keyClick(ViewWidget(), c.key, c.modifiers);
    if (c.field != Field::None) {
        EXPECT_EQ(Value(Picture(), c.field) - Value(before, c.field), c.change);
    }
    CLSystem expected = before;
    if (c.field == Field::None) {
        EXPECT_TRUE(SameFields(Picture(), expected));
    }
    // Exactly one repaint for a key that acts and none for one that does not; a double repaint
    // fails as well.
    EXPECT_EQ(Paints() - paints, c.repaints ? 1 : 0);
    // Every key that changes the picture marks the document modified; the others do not.
    EXPECT_EQ(Doc()->IsModified(), c.field != Field::None);
}

// Plus lowers the scale, because a smaller scale shows the picture larger, and minus raises it.
// Plus is listed three ways since the main keyboard reports Key_Equal without Shift and Key_Plus
// with it.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    ::testing::Values(
        KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, Field::X0, -700, true},
        KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, Field::Y0, 700, true},
        KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, Field::X0, 700, true},
        KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, Field::Y0, -700, true},
        KeyCase{"ShiftedRightIsStillRight", Qt::Key_Right, Qt::ShiftModifier, Field::X0, 700, true},
        KeyCase{"X", Qt::Key_X, Qt::NoModifier, Field::Depth, 1, true},
        KeyCase{"Z", Qt::Key_Z, Qt::NoModifier, Field::Depth, -1, true},
        KeyCase{"KeypadPlus", Qt::Key_Plus, Qt::KeypadModifier, Field::Scale, -1500, true},
        KeyCase{"MainPlus", Qt::Key_Equal, Qt::NoModifier, Field::Scale, -1500, true},
        KeyCase{"ShiftedMainPlus", Qt::Key_Plus, Qt::ShiftModifier, Field::Scale, -1500, true},
        KeyCase{"KeypadMinus", Qt::Key_Minus, Qt::KeypadModifier, Field::Scale, 1500, true},
        KeyCase{"MainMinus", Qt::Key_Minus, Qt::NoModifier, Field::Scale, 1500, true},
        KeyCase{"Comma", Qt::Key_Comma, Qt::NoModifier, Field::StartAngle, 2.5, true},
        KeyCase{"Period", Qt::Key_Period, Qt::NoModifier, Field::StartAngle, -2.5, true},
        KeyCase{"Digit", Qt::Key_5, Qt::NoModifier, Field::None, 0, false},
        KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, Field::None, 0, false},
        KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, Field::None, 0, false},
        KeyCase{"LetterY", Qt::Key_Y, Qt::NoModifier, Field::None, 0, false},
        KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, Field::None, 0, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

class NavigationTest : public NavigationFixture {};

// The step is taken only from a scale above it, so the result never falls to zero or below: 1500
// stays 1500, while 1501 becomes 1. The repaint happens either way.
TEST_F(NavigationTest, PlusKeysAtOrBelowTheZoomStepRepaintWithoutChange) {
    for (std::int32_t scale : {1500, 1499, 0, -10}) {
        for (auto [key, modifiers] : {std::pair{Qt::Key_Plus, Qt::KeypadModifier},
                                      std::pair{Qt::Key_Equal, Qt::NoModifier}}) {
            // Set again for each key, so both start from the same scale.
            Picture().m_scale = scale;
            const int paints = Paints();
            QTest::keyClick(ViewWidget(), key, modifiers);
            EXPECT_EQ(Picture().m_scale, scale);
            EXPECT_EQ(Paints(), paints + 1);
        }
    }
    Picture().m_scale = 1501;
    QTest::keyClick(ViewWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Picture().m_scale, 1);
}

TEST_F(NavigationTest, RepeatCountDoesNotMultiplyTheStep) {
    const std::int32_t x0 = Picture().m_x0;
    // An auto-repeat event that stands for 5 presses; it must move the picture by 700, not by
    // 3500.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true, 5);
    QApplication::sendEvent(ViewWidget(), &repeated);
    EXPECT_EQ(Picture().m_x0, x0 + 700);
}

TEST_F(NavigationTest, SumsWrapAroundThe32BitRange) {
    Picture().m_x0 = INT_MAX;
    QTest::keyClick(ViewWidget(), Qt::Key_Right);
    // INT_MAX + 1 is INT_MIN, so adding 700 ends 699 above it; the scale below follows the same
    // sum with 1500.
    EXPECT_EQ(Picture().m_x0, INT_MIN + 699);
    Picture().m_scale = INT_MAX;
    QTest::keyClick(ViewWidget(), Qt::Key_Minus);
    EXPECT_EQ(Picture().m_scale, INT_MIN + 1499);
    // An atom with no letter to expand draws at once at any depth.
    Picture().SetAtom("+");
    // The atom has to be replaced before this: the key's repaint already draws at the wrapped
    // depth, INT_MAX.
    Picture().m_depth = INT_MIN;
    QTest::keyClick(ViewWidget(), Qt::Key_Z);
    EXPECT_EQ(Picture().m_depth, INT_MAX);
}

// Depth has no floor at zero: one step down from 0 gives -1, and two steps up give 1. Each of the
// three commands repaints once, negative depth included.
TEST_F(NavigationTest, DepthCommandsChangeByOneWithoutBoundAndRepaint) {
    Picture().m_depth = 0;
    int paints = Paints();
    Action(ID_DEPTH_DOWN)->trigger();
    EXPECT_EQ(Picture().m_depth, -1);
    EXPECT_EQ(Paints(), paints + 1);
    Action(ID_DEPTH_UP)->trigger();
    Action(ID_DEPTH_UP)->trigger();
    EXPECT_EQ(Picture().m_depth, 1);
    EXPECT_EQ(Paints(), paints + 3);
    EXPECT_TRUE(Doc()->IsModified());
}

}  // namespace
