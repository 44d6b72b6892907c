#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/PictureFields.h"

namespace {

// Every one of the ten fields takes part in the comparison: a change of any one alone, however
// small, makes two pictures differ.
TEST(PictureFields, AChangeOfAnyOneFieldMakesThePicturesDiffer) {
    const std::function<void(PictureFields&)> changes[] = {
        [](PictureFields& f) { ++f.m_x0; },
        [](PictureFields& f) { ++f.m_y0; },
        [](PictureFields& f) { ++f.m_depth; },
        [](PictureFields& f) { ++f.m_scale; },
        [](PictureFields& f) { f.m_startAngle = std::nextafter(f.m_startAngle, 1.0); },
        [](PictureFields& f) { f.m_angle = std::nextafter(f.m_angle, 100.0); },
        [](PictureFields& f) { f.m_fString += 'F'; },
        [](PictureFields& f) { f.m_xString += 'X'; },
        [](PictureFields& f) { f.m_yString += 'Y'; },
        [](PictureFields& f) { f.m_atom += '+'; },
    };
    const PictureFields original = BuiltInPicture();
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        PictureFields changed = original;
        changes[i](changed);
        EXPECT_FALSE(changed == original) << "change " << i;
        EXPECT_TRUE(changed == changed) << "change " << i;
    }
}

// The doubles compare by their bits: undo must give back the very value, sign of zero included,
// and a picture with a NaN angle is still equal to itself.
TEST(PictureFields, DoublesCompareByTheirBits) {
    PictureFields a;
    PictureFields b;
    a.m_startAngle = 0.0;
    b.m_startAngle = -0.0;
    EXPECT_FALSE(a == b);
    a.m_angle = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(a == a);
}

// The record's fields are its PictureFields; copying them in and out leaves the branch stack,
// which is working state, alone.
TEST(PictureFields, TheRecordCopiesTheTenFieldsAndNothingElse) {
    CLSystem picture;
    EXPECT_TRUE(picture.Fields() == BuiltInPicture());
    picture.m_branchStack.emplace_back(1, 2, 3.0);
    PictureFields other;
    other.m_atom = "F";
    other.m_scale = 5;
    picture.SetFields(other);
    EXPECT_TRUE(picture.Fields() == other);
    EXPECT_EQ(picture.GetAtom(), CString("F"));
    EXPECT_EQ(picture.m_branchStack.size(), 1u);
}

}  // namespace
