#include "zorvik/engine/PictureFields.h"

#include <bit>

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

bool operator==(const PictureFields& a, const PictureFields& b) {
    return a.m_x0 == b.m_x0 && a.m_y0 == b.m_y0 && a.m_depth == b.m_depth &&
           a.m_scale == b.m_scale && SameBits(a.m_startAngle, b.m_startAngle) &&
           SameBits(a.m_angle, b.m_angle) && a.m_fString == b.m_fString &&
           a.m_xString == b.m_xString && a.m_yString == b.m_yString && a.m_atom == b.m_atom;
}

PictureFields BuiltInPicture() {
    PictureFields fields;
    fields.m_x0 = -37000;
    fields.m_y0 = 21000;
    fields.m_depth = 4;
    fields.m_scale = 133000;
    fields.m_startAngle = 0.0;
    fields.m_angle = 60.0;
    fields.m_fString = "F-F++F-F";
    fields.m_atom = "F++F++F";
    return fields;
}
