#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "LsysRuleParser.h"
#include "zorvik/document/LsysReadResult.h"
#include "zorvik/engine/SystemDefinition.h"

// A system of `.lsys` text from the key lines and rules read for it: values parsed in its
// dialect, defaults taken, and everything the format forbids refused with its place.
namespace zorvik::document::detail {

// The keys and rules of one part of the file: the keys before the first `name:` (index 0)
// or one named system.
struct Region {
    std::optional<KeyValue> keys[kLsysKeyCount];
    std::vector<ParsedRule> rules;
    std::u32string name;
    int nameLine = 0;
    int nameColumn = 0;
    engine::Dialect dialect = engine::Dialect::Abop;
    std::size_t insertAt = 0;
    bool insertNeedsLineEnd = false;
};

// The system of own (with the keys of shared, the part before the first `name:`, where own
// lacks them); a lone system without a name takes loneName. Its key places go to places.
engine::SystemDefinition BuildSystem(const Region& own, const Region* shared,
                                     const std::string& fileName, const std::u32string& loneName,
                                     LsysSystemPlaces& places);

}  // namespace zorvik::document::detail
