#pragma once

#include <cstdint>

#include "zorvik/core/CString.h"
#include "zorvik/engine/CLSystem.h"

// A picture of the tests' own: its atom, its three rules, the turn angle, the depth, the start
// point, the scale and the heading; everything else is the built-in picture's.
inline CLSystem MakePicture(const CString& atom, const CString& f, const CString& x,
                            const CString& y, double angle, int depth, std::int32_t x0,
                            std::int32_t y0, std::int32_t scale, double heading = 0.0) {
    CLSystem picture;
    picture.SetAtom(atom);
    picture.SetFString(f);
    picture.SetXString(x);
    picture.SetYString(y);
    picture.m_angle = angle;
    picture.m_depth = depth;
    picture.m_x0 = x0;
    picture.m_y0 = y0;
    picture.m_scale = scale;
    picture.m_startAngle = heading;
    return picture;
}
