#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "zorvik/core/CString.h"

// The ten parameters of a picture: what the .frc file, the settings file, both dialogs and the
// undo history carry. The record, the editor and the Properties page hold them through this
// one struct, so copying all ten is an assignment and comparing them is one operator. Whoever
// goes through the ten one by one (the formats, --set, the comparison, the fit's test of a
// change) reads the one table below, kPictureFields.
//
// A default PictureFields is all zeros and empty strings (what a dialog holds before it is
// filled); BuiltInPicture() is the snowflake the program starts with.
struct PictureFields {
    std::int32_t m_x0 = 0;      // start X, logical units
    std::int32_t m_y0 = 0;      // start Y, logical units
    std::int32_t m_depth = 0;   // recursion depth; 0 and below draw the atom itself
    std::int32_t m_scale = 0;   // logical units across the shorter side of the drawing
    double m_startAngle = 0.0;  // start heading, degrees
    double m_angle = 0.0;       // turn angle, degrees
    CString m_fString;          // replacement for F
    CString m_xString;          // replacement for X
    CString m_yString;          // replacement for Y
    CString m_atom;             // start string

    PictureFields& Fields() { return *this; }
    const PictureFields& Fields() const { return *this; }
    void SetFields(const PictureFields& fields) { *this = fields; }

    // Bit for bit: the doubles compare by their bits, so -0.0 and 0.0 differ and a NaN equals
    // itself. Undo must give back exactly the earlier picture, and a change of sign is a change.
    friend bool operator==(const PictureFields& a, const PictureFields& b);
};

// Atom "F++F++F", F string "F-F++F-F", empty X and Y strings, turn angle 60, start point
// (-37000, 21000), depth 4, scale 133000, start heading 0: a Koch snowflake.
PictureFields BuiltInPicture();

// What a field holds.
enum class PictureFieldKind { String, Integer, Double };

// One of the ten fields, as every format and command names it.
struct PictureFieldInfo {
    std::string_view name;  // "atom": the name of --set and of the PNG's text
    PictureFieldKind kind;
    int frcPosition;  // 1 to 10: its place in the .frc file (and in the PNG's text)
    int iniLine;      // 5 to 14: its line in the settings file
    // How a message about a .frc file names it: an English pattern of the message catalogue.
    const char* frcLabel;
    // A change of it changes what the picture looks like, not where it stands or how large
    // it is (x0, y0 and the scale are what a fit sets).
    bool shapesThePicture;
    // The member, in the pointer of its kind; the other two are null.
    CString PictureFields::*string;
    std::int32_t PictureFields::*integer;
    double PictureFields::*real;
};

// The ten, in the order of the .frc file.
inline constexpr std::array<PictureFieldInfo, 10> kPictureFields = {{
    {"atom", PictureFieldKind::String, 1, 5, "field 1, the atom", true, &PictureFields::m_atom,
     nullptr, nullptr},
    {"angle", PictureFieldKind::Double, 2, 9, "field 2, the turn angle", true, nullptr, nullptr,
     &PictureFields::m_angle},
    {"fString", PictureFieldKind::String, 3, 6, "field 3, the F string", true,
     &PictureFields::m_fString, nullptr, nullptr},
    {"scale", PictureFieldKind::Integer, 4, 12, "field 4, the scale", false, nullptr,
     &PictureFields::m_scale, nullptr},
    {"xString", PictureFieldKind::String, 5, 7, "field 5, the X string", true,
     &PictureFields::m_xString, nullptr, nullptr},
    {"depth", PictureFieldKind::Integer, 6, 14, "field 6, the depth", true, nullptr,
     &PictureFields::m_depth, nullptr},
    {"yString", PictureFieldKind::String, 7, 8, "field 7, the Y string", true,
     &PictureFields::m_yString, nullptr, nullptr},
    {"x0", PictureFieldKind::Integer, 8, 10, "field 8, the start X", false, nullptr,
     &PictureFields::m_x0, nullptr},
    {"startAngle", PictureFieldKind::Double, 9, 13, "field 9, the start heading", true, nullptr,
     nullptr, &PictureFields::m_startAngle},
    {"y0", PictureFieldKind::Integer, 10, 11, "field 10, the start Y", false, nullptr,
     &PictureFields::m_y0, nullptr},
}};

// The keyword of the PNG text chunk that holds the ten fields as text (PictureText.h): the
// image export writes it, the document's PNG reader looks for it.
inline constexpr const char* kPictureTextKeyword = "Zorvik";

// The first line of the settings file that holds a field; the ten take the lines from here on.
inline constexpr int kFirstPictureIniLine = 5;

// The field of that name (as --set and the PNG's text spell it), or null.
const PictureFieldInfo* FindPictureField(std::string_view name);

// The ten in the order of their lines in the settings file.
std::array<const PictureFieldInfo*, 10> PictureFieldsInIniOrder();

// Whether the field is the same in both, bit for bit (see operator==).
bool SameFieldValue(const PictureFieldInfo& field, const PictureFields& a, const PictureFields& b);

// Calls visit with the field's member of `fields` (a CString, std::int32_t or double, const when
// fields is), so that one generic lambda reads or writes any of the ten.
template <class Fields, class Visitor>
requires std::is_same_v<std::remove_const_t<Fields>, PictureFields>
decltype(auto) VisitPictureField(const PictureFieldInfo& field, Fields& fields, Visitor&& visit) {
    switch (field.kind) {
        case PictureFieldKind::String:
            return visit(fields.*field.string);
        case PictureFieldKind::Integer:
            return visit(fields.*field.integer);
        case PictureFieldKind::Double:
            break;
    }
    return visit(fields.*field.real);
}
