#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "zorvik/engine/PictureFields.h"

// What the L-system editor shows beside the fields while the user types: how many segments the
// picture has at the depth typed, and what in the strings is seldom meant. OK stays allowed
// whatever this says: the program draws what the strings say.
struct RuleExplanation {
    QString count;    // one line
    QString warning;  // one line per finding; empty when there is nothing to say
};

// depth is the depth field read as an integer, nullopt when it holds none; the depth of fields
// is not used.
RuleExplanation ExplainRules(const PictureFields& fields, std::optional<std::int32_t> depth);
