#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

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
        // The same change made again, to a record of its own, gives an equal picture.
        PictureFields again = BuiltInPicture();
        changes[i](again);
        EXPECT_TRUE(again == changed) << "change " << i;
        // The table knows which field changed: that one alone differs.
        int differing = 0;
        for (const PictureFieldInfo& field : kPictureFields) {
            differing += SameFieldValue(field, changed, original) ? 0 : 1;
        }
        EXPECT_EQ(differing, 1) << "change " << i;
    }
}

// The table holds each of the ten members once, with places that are those of the formats: the
// .frc order 1 to 10 (the table's own order), the settings file's lines 5 to 14, one name each.
TEST(PictureFields, TheTableNamesEachFieldOnceWithItsPlaceInEveryFormat) {
    std::set<int> frcPositions;
    std::set<int> iniLines;
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < kPictureFields.size(); ++i) {
        const PictureFieldInfo& field = kPictureFields[i];
        SCOPED_TRACE(std::string(field.name));
        EXPECT_EQ(field.frcPosition, static_cast<int>(i) + 1);
        frcPositions.insert(field.frcPosition);
        iniLines.insert(field.iniLine);
        names.insert(field.name);
        const int members = (field.string ? 1 : 0) + (field.integer ? 1 : 0) + (field.real ? 1 : 0);
        EXPECT_EQ(members, 1);
        EXPECT_EQ(FindPictureField(field.name), &field);
    }
    EXPECT_EQ(frcPositions.size(), 10u);
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(*iniLines.begin(), kFirstPictureIniLine);
    EXPECT_EQ(*iniLines.rbegin(), kFirstPictureIniLine + 9);
    EXPECT_EQ(iniLines.size(), 10u);
    EXPECT_EQ(FindPictureField("Atom"), nullptr);

    // Every member, visited through the table, is a distinct part of the record: writing one
    // changes that field and no other.
    for (const PictureFieldInfo& field : kPictureFields) {
        PictureFields fields;
        VisitPictureField(field, fields, [](auto& value) {
            using Value = std::remove_reference_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, CString>) {
                value = "F";
            } else {
                value = 7;
            }
        });
        for (const PictureFieldInfo& other : kPictureFields) {
            EXPECT_EQ(SameFieldValue(other, fields, PictureFields()), &other != &field)
                << field.name << " / " << other.name;
        }
    }
    // Where a fit's position and size live, and what shapes the picture.
    for (std::string_view placed : {"x0", "y0", "scale"}) {
        EXPECT_FALSE(FindPictureField(placed)->shapesThePicture) << placed;
    }
    for (std::string_view shaping :
         {"atom", "fString", "xString", "yString", "angle", "startAngle", "depth"}) {
        EXPECT_TRUE(FindPictureField(shaping)->shapesThePicture) << shaping;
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
