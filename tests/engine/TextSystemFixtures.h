#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "zorvik/engine/SystemDefinition.h"

// Small text systems for the engine's tests, written the way the reader hands them over.
namespace zorvik::testing {

inline std::u32string U32(const std::string& ascii) {
    return std::u32string(ascii.begin(), ascii.end());
}

// "P->S", "L<P->S", "P>R->S", "L<P>R->S", optionally followed by ":0.33"; or "P=S".
inline zorvik::engine::RuleDefinition ParseTestRule(const std::string& text, int line) {
    zorvik::engine::RuleDefinition rule;
    const std::size_t arrow = text.rfind("->");
    const bool equals = arrow == std::string::npos;
    const std::size_t cut = equals ? text.find('=') : arrow;
    std::string left = text.substr(0, cut);
    std::string right = text.substr(cut + (equals ? 1 : 2));
    const std::size_t colon = right.find(':');
    if (colon != std::string::npos) {
        // from_chars, not stod: the tests also build systems under a decimal-comma locale.
        const std::string number = right.substr(colon + 1);
        double probability = 0.0;
        std::from_chars(number.data(), number.data() + number.size(), probability);
        rule.probability = probability;
        right = right.substr(0, colon);
    }
    if (const std::size_t lt = left.find('<'); lt != std::string::npos) {
        rule.leftContext = static_cast<char32_t>(left[0]);
        left = left.substr(lt + 1);
    }
    if (const std::size_t gt = left.find('>'); gt != std::string::npos) {
        rule.rightContext = static_cast<char32_t>(left[gt + 1]);
        left = left.substr(0, gt);
    }
    rule.predecessor = static_cast<char32_t>(left[0]);
    rule.successor = U32(right);
    rule.line = line;
    rule.column = 1;
    return rule;
}

inline zorvik::engine::SystemDefinition TestSystem(zorvik::engine::Dialect dialect,
                                                   const std::string& axiom,
                                                   const std::vector<std::string>& rules,
                                                   double angle, std::int64_t depth) {
    zorvik::engine::SystemDefinition s;
    s.name = axiom;
    s.dialect = dialect;
    s.axiom = U32(axiom);
    s.angle = angle;
    s.depth = depth;
    s.heading = dialect == zorvik::engine::Dialect::Abop ? 90.0 : 0.0;
    int line = 1;
    for (const std::string& r : rules) {
        s.rules.push_back(ParseTestRule(r, ++line));
    }
    return s;
}

inline zorvik::engine::SystemDefinition Abop(const std::string& axiom,
                                             const std::vector<std::string>& rules, double angle,
                                             std::int64_t depth) {
    return TestSystem(zorvik::engine::Dialect::Abop, axiom, rules, angle, depth);
}

inline zorvik::engine::SystemDefinition Fractint(const std::string& axiom,
                                                 const std::vector<std::string>& rules, int angle,
                                                 std::int64_t depth) {
    return TestSystem(zorvik::engine::Dialect::Fractint, axiom, rules, angle, depth);
}

}  // namespace zorvik::testing
