#pragma once

#include <algorithm>
#include <cstdint>

#include "Instruction.h"

namespace zorvik::engine {

// What a word does to the count of open brackets ('[' saves the turtle, ']' restores it): net,
// opened minus closed, and lowest, the lowest running count from 0 (0 or below). The one
// reckoning of bracket balance: a word balances when it never closes a bracket it did not open
// and closes every one it opens. Sums saturate at kSaturation, so the profile of a word of any
// length (a deep rewriting's) stays defined.
struct BracketProfile {
    static constexpr std::int64_t kSaturation = std::int64_t{1} << 40;

    std::int64_t net = 0;
    std::int64_t lowest = 0;

    // The profile of one symbol that performs op.
    static BracketProfile Of(Op op) {
        if (op == Op::Push) {
            return {1, 0};
        }
        if (op == Op::Pop) {
            return {-1, -1};
        }
        return {};
    }
    // This word followed by one with the profile next.
    void Append(const BracketProfile& next) {
        lowest = std::min(lowest, Saturate(net + next.lowest));
        net = Saturate(net + next.net);
    }
    void Append(Op op) { Append(Of(op)); }

    bool Balanced() const { return net == 0 && lowest == 0; }
    // The ']' with no '[' before them, and the '[' never closed.
    std::int64_t UnmatchedCloses() const { return -lowest; }
    std::int64_t UnclosedOpens() const { return net - lowest; }

    friend bool operator==(const BracketProfile&, const BracketProfile&) = default;

private:
    static std::int64_t Saturate(std::int64_t value) {
        return std::clamp(value, -kSaturation, kSaturation);
    }
};

}  // namespace zorvik::engine
