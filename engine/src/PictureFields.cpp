#include "zorvik/engine/PictureFields.h"

#include <bit>

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

bool SameFieldValue(const PictureFieldInfo& field, const PictureFields& a, const PictureFields& b) {
    switch (field.kind) {
        case PictureFieldKind::String:
            return a.*field.string == b.*field.string;
        case PictureFieldKind::Integer:
            return a.*field.integer == b.*field.integer;
        case PictureFieldKind::Double:
            break;
    }
    return SameBits(a.*field.real, b.*field.real);
}

bool operator==(const PictureFields& a, const PictureFields& b) {
    for (const PictureFieldInfo& field : kPictureFields) {
        if (!SameFieldValue(field, a, b)) {
            return false;
        }
    }
    return true;
}

const PictureFieldInfo* FindPictureField(std::string_view name) {
    for (const PictureFieldInfo& field : kPictureFields) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

std::array<const PictureFieldInfo*, 10> PictureFieldsInIniOrder() {
    std::array<const PictureFieldInfo*, 10> ordered{};
    for (const PictureFieldInfo& field : kPictureFields) {
        ordered[static_cast<std::size_t>(field.iniLine - kFirstPictureIniLine)] = &field;
    }
    return ordered;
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
