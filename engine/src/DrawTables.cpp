#include "DrawTables.h"

#include <cstring>

#include "zorvik/engine/PictureFields.h"

namespace zorvik::engine {

void DrawTables::Prepare(const PictureFields& picture) {
    const CString* current[3] = {&picture.m_fString, &picture.m_xString, &picture.m_yString};
    bool same = valid && std::memcmp(&angle, &picture.m_angle, sizeof angle) == 0;
    for (int i = 0; i < 3 && same; ++i) {
        same = rules[i] == current[i]->Bytes();
    }
    // A full store of compiled expansions only stops compiling; the other two tables are
    // rebuilt when they pass half their bound, so that a new view finds room.
    if (same && headings.Size() <= kMaxHeadings / 2 && memo.Size() <= kMaxEffects / 2 &&
        far.Bytes() <= kMaxFarBytes / 2) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        rules[i] = current[i]->Bytes();
    }
    angle = picture.m_angle;
    headings.Reset(angle);
    memo.Clear();
    far.Clear();
    leafOps.clear();
    leafRules.clear();
    valid = true;
}

std::size_t DrawTables::Bytes() const {
    return headings.Bytes() + memo.Bytes() + far.Bytes() + leafOps.capacity() * sizeof(LeafOp) +
           leafRules.capacity() * sizeof(LeafRule);
}

}  // namespace zorvik::engine
