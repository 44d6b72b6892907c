#include "BranchReach.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorvik::engine {

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

double AddBound(double a, double b) {
    return BranchReach::AddBound(a, b);
}

ReachBound Unbounded() {
    ReachBound r;
    r.trunk = r.reach = r.widthUp = r.height = kInfinite;
    r.segments = r.moves = kInfinite;
    r.changesPen = true;
    r.balanced = false;
    return r;
}

ReachBound Ground(const Instruction& instruction) {
    ReachBound r;
    switch (instruction.op) {
        case Op::Draw:
        case Op::DrawSecond:
            r.trunk = r.reach = 1.0;
            r.segments = 1.0;
            break;
        case Op::Move:
        case Op::MoveSecond:
            r.trunk = r.reach = 1.0;
            r.moves = 1.0;
            break;
        case Op::WidthUp:
            r.widthUp = 1.0;
            r.changesPen = true;
            break;
        case Op::WidthDown:
        case Op::ColourNext:
        case Op::ColourPrevious:
        case Op::ColourSet:
        case Op::ColourAdd:
        case Op::ColourSubtract:
            r.changesPen = true;
            break;
        case Op::ScaleStep:
            // A factor above 1 makes every later step longer than the start's: nothing after it
            // is bounded in steps of that length. A factor of at most 1 (or one that gives 0)
            // only shortens them.
            if (instruction.argument > 1.0 && std::isfinite(instruction.argument)) {
                r.trunk = kInfinite;
            }
            break;
        case Op::Push:
        case Op::Pop:
            r.balanced = false;  // a bracket alone; words read them as brackets (IsBracket)
            break;
        default:
            break;
    }
    return r;
}

// The walk over one word: the running trunk and the branches open at the moment. The bottom
// entry is the word itself.
struct Open {
    std::size_t place = 0;
    double trunkAtOpen = 0.0;
    double farthest = 0.0;  // of the trunk plus a symbol's reach, from the word's start
    ReachBound sum;         // widthUp, height, counts, pen and balance of the symbols inside
};

void MergeInto(Open& parent, const Open& child, bool bracketed) {
    parent.farthest = std::max(parent.farthest, child.farthest);
    ReachBound& p = parent.sum;
    const ReachBound& c = child.sum;
    p.widthUp = AddBound(p.widthUp, c.widthUp);
    p.height = std::max(p.height, bracketed ? AddBound(c.height, 1.0) : c.height);
    p.segments += c.segments;
    p.moves += c.moves;
    p.changesPen = p.changesPen || c.changesPen;
    p.balanced = p.balanced && c.balanced;
}

ReachBound Finished(const Open& open, double trunk) {
    ReachBound r = open.sum;
    r.reach = open.farthest - open.trunkAtOpen;  // both whole below 2^53: exact
    r.trunk = trunk - open.trunkAtOpen;
    if (!r.balanced || !std::isfinite(r.reach)) {
        r.trunk = r.reach = r.height = kInfinite;
    }
    return r;
}

}  // namespace

BranchReach::BranchReach(const CompiledSystem& system, std::int64_t depth) : m_system(system) {
    m_ground.reserve(system.symbols.size());
    for (const CompiledSymbol& s : system.symbols) {
        m_ground.push_back(Ground(s.instruction));
    }
    const auto levels = static_cast<std::size_t>(std::max<std::int64_t>(depth, 0));
    if (levels > kRecordLimit / std::max<std::size_t>(system.symbols.size(), 1)) {
        return;
    }
    m_levels.reserve(levels);
    for (std::size_t level = 1; level <= levels; ++level) {
        std::vector<ReachBound> records(system.symbols.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const CompiledSymbol& s = system.symbols[i];
            if (s.successors.empty()) {
                records[i] = m_ground[i];
                continue;
            }
            ReachBound r;
            r.trunk = r.reach = 0.0;
            double before = 0.0;
            for (std::size_t k = 0; k < s.successors.size(); ++k) {
                const ReachBound w = OfWord(s.successors[k], static_cast<std::int64_t>(level) - 1);
                const double chance = s.Stochastic() ? s.cumulative[k] - before : 1.0;
                before = s.Stochastic() ? s.cumulative[k] : 1.0;
                r.trunk = std::max(r.trunk, w.trunk);
                r.reach = std::max(r.reach, w.reach);
                r.widthUp = std::max(r.widthUp, w.widthUp);
                r.height = std::max(r.height, w.height);
                r.segments += chance * w.segments;
                r.moves += chance * w.moves;
                r.changesPen = r.changesPen || w.changesPen;
                r.balanced = r.balanced && w.balanced;
            }
            records[i] = r;
        }
        m_levels.push_back(std::move(records));
    }
    m_known = true;
}

const ReachBound& BranchReach::At(SymbolId symbol, std::int64_t depth) const {
    static const ReachBound unknown = Unbounded();
    if (depth <= 0 || m_system.symbols[symbol].successors.empty()) {
        return m_ground[symbol];
    }
    if (static_cast<std::size_t>(depth) > m_levels.size()) {
        return unknown;
    }
    return m_levels[static_cast<std::size_t>(depth) - 1][symbol];
}

bool BranchReach::IsBracket(SymbolId symbol, std::int64_t depth) const {
    const CompiledSymbol& s = m_system.symbols[symbol];
    const Op op = s.instruction.op;
    return (op == Op::Push || op == Op::Pop) && (depth <= 0 || s.successors.empty());
}

double BranchReach::ExpectedSteps(const Word& word, std::int64_t depth) const {
    if (!m_known) {
        return kInfinite;
    }
    double steps = 0.0;
    for (SymbolId symbol : word) {
        const ReachBound& r = At(symbol, depth);
        steps += r.segments + r.moves;
    }
    return steps;
}

double BranchReach::ExpectedSegments(const Word& word, std::int64_t depth) const {
    if (!m_known) {
        return kInfinite;
    }
    double segments = 0.0;
    for (SymbolId symbol : word) {
        segments += At(symbol, depth).segments;
    }
    return segments;
}

// One pass over the word with a stack of the branches open: a symbol adds to the innermost
// one, a ']' hands its branch's sums to the one around it, so every branch is worked out in one
// pass over the word, however deep they nest.
ReachBound BranchReach::Walk(const Word& word, std::int64_t depth,
                             std::vector<BranchBound>* branches) const {
    std::vector<Open> stack(1);
    double trunk = 0.0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const SymbolId symbol = word[i];
        if (IsBracket(symbol, depth) && m_system.symbols[symbol].instruction.op == Op::Push) {
            Open open;
            open.place = i;
            open.trunkAtOpen = trunk;
            open.farthest = trunk;
            stack.push_back(open);
            continue;
        }
        if (IsBracket(symbol, depth)) {
            if (stack.size() == 1) {
                stack.front().sum.balanced = false;  // closes what the word did not open
                trunk = kInfinite;
                continue;
            }
            const Open child = stack.back();
            stack.pop_back();
            if (branches) {
                branches->push_back(BranchBound{child.place, i, Finished(child, trunk)});
            }
            MergeInto(stack.back(), child, true);
            trunk = child.trunkAtOpen;
            continue;
        }
        const ReachBound& r = At(symbol, depth);
        Open& top = stack.back();
        top.farthest = std::max(top.farthest, AddBound(trunk, r.reach));
        trunk = AddBound(trunk, r.trunk);
        Open piece;
        piece.sum = r;
        MergeInto(top, piece, false);
    }
    while (stack.size() > 1) {
        // A '[' never closed: the word leaves a state saved.
        const Open child = stack.back();
        stack.pop_back();
        MergeInto(stack.back(), child, true);
        stack.back().sum.balanced = false;
    }
    return Finished(stack.front(), trunk);
}

ReachBound BranchReach::OfWord(const Word& word, std::int64_t depth) const {
    return Walk(word, depth, nullptr);
}

const BranchBound* BranchReach::Branch(const Word& word, std::size_t open, std::int64_t depth) {
    if (!m_known || word.size() > kWordLimit) {
        return nullptr;
    }
    auto found = m_branches.find({&word, depth});
    if (found == m_branches.end()) {
        std::vector<BranchBound> branches;
        Walk(word, depth, &branches);
        std::sort(branches.begin(), branches.end(),
                  [](const BranchBound& a, const BranchBound& b) { return a.open < b.open; });
        found = m_branches.emplace(std::make_pair(&word, depth), std::move(branches)).first;
    }
    const std::vector<BranchBound>& branches = found->second;
    const auto at =
        std::lower_bound(branches.begin(), branches.end(), open,
                         [](const BranchBound& b, std::size_t place) { return b.open < place; });
    return at != branches.end() && at->open == open ? &*at : nullptr;
}

// From the end of the word back to its start: a symbol's rest is the symbol followed by the
// rest after it; a '[' jumps over its branch to the rest after its ']', whose path starts again
// where the branch started; a ']' ends the rest there.
const RestTable* BranchReach::Rests(const Word& word, std::int64_t depth) {
    if (!m_known || word.size() > kRestWordLimit) {
        return nullptr;
    }
    const auto key = std::make_pair(&word, depth);
    if (const auto found = m_rests.find(key); found != m_rests.end()) {
        return &found->second;
    }
    RestTable rests(word.size() + 1);
    for (std::size_t i = word.size(); i-- > 0;) {
        const SymbolId symbol = word[i];
        RestBound& here = rests[i];
        if (IsBracket(symbol, depth) && m_system.symbols[symbol].instruction.op == Op::Pop) {
            here.closes = true;
            here.closeAt = i;
            continue;
        }
        ReachBound first;
        std::size_t next = i + 1;
        bool bracketed = false;
        if (IsBracket(symbol, depth)) {
            const BranchBound* branch = Branch(word, i, depth);
            if (!branch) {
                here.rest.balanced = false;  // a '[' never closed in this word
                continue;
            }
            here.branch = branch;
            first = branch->inside;
            next = branch->close + 1;
            bracketed = true;
        } else {
            first = At(symbol, depth);
        }
        const RestBound& after = rests[next];
        const ReachBound& a = after.rest;
        ReachBound& r = here.rest;
        // After a branch the path goes on from its start; after a symbol, from its end.
        const double start = bracketed ? 0.0 : first.trunk;
        r.reach = std::max(first.reach, AddBound(start, a.reach));
        r.trunk = AddBound(start, a.trunk);
        r.widthUp = AddBound(first.widthUp, a.widthUp);
        r.height = std::max(bracketed ? AddBound(first.height, 1.0) : first.height, a.height);
        r.segments = first.segments + a.segments;
        r.moves = first.moves + a.moves;
        r.changesPen = first.changesPen || a.changesPen;
        r.balanced = first.balanced && a.balanced && std::isfinite(r.reach);
        here.closes = after.closes;
        here.closeAt = after.closeAt;
    }
    return &m_rests.emplace(key, std::move(rests)).first->second;
}

}  // namespace zorvik::engine
