#pragma once

#include <cstdint>

#include "zorvik/core/CString.h"

// The ten parameters of a picture: what the .frc file, the settings file, both dialogs and the
// undo history carry. The record, the editor and the Properties page hold them through this
// one struct, so copying all ten is an assignment and comparing them is one operator; nothing
// lists the ten fields by hand but the two file formats, each in its own order.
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
