#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BracketProfiles.h"
#include "ExitTable.h"
#include "TextEffectMemo.h"
#include "TextGrammar.h"
#include "TextTurtle.h"
#include "WideUnits.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/DrawStatistics.h"
#include "zorvik/engine/ExactInteger.h"
#include "zorvik/engine/MemoryBound.h"

class CRasterTarget;
class DrawContext;

namespace zorvik::engine {

// Draws a piece of a text system that spans a few device pixels straight into an opaque
// raster, leaving the bitmap exactly as a draw of every one of its segments would. Below the
// pixel scale a curve's pieces are many and each sets a pixel or two: here a piece costs a walk
// of a compiled list of its parts, with positions from the view's centre (in 64 bits while
// they fit, exact beyond, so at any depth) and the device mapping done inline, where the text run
// pays a memo lookup and exact numbers for every part. Parts that cannot change a byte are left
// out, and a part whose box holds one pixel not yet in its pen's colour, which it starts in and
// ends outside, sets that pixel without its segments (the proof is at Visit, in the source).
class PixelScaleDraw {
public:
    // The draw goes to the device context dc, whose sink says what it allows; a position p maps
    // to the logical point round((p - centre) * logicalPerUnit), as the text run maps it.
    struct Device {
        CDC* dc = nullptr;
        SegmentSinkInfo sink;
        ExactInteger centreX;
        ExactInteger centreY;
        double logicalPerUnit = 0.0;
    };
    PixelScaleDraw(const CompiledSystem& system, TextTurtle& turtle, BracketProfiles& profiles,
                   Device device, DrawContext* context);

    // Draws the piece of this key, whose effect is given, starting at (x, y) in units, when it
    // has one pen throughout (effect.uniformPen) and spans at most kMostPixels device pixels
    // either way; false, having drawn nothing, when it does not qualify.
    bool Draw(const PieceKey& key, const ExactInteger& x, const ExactInteger& y,
              const PieceEffect& effect, DrawStatistics& statistics);

    static constexpr std::int64_t kMostPixels = 64;
    // For the tests: the most ranges a part's crossings keep (64); 0 asks every question of
    // the parts' tables.
    static void SetMostRangesForTests(std::size_t most);
    // The answers of the crossing questions (Crosses, below).
    static constexpr std::uint8_t kUp = 1;
    static constexpr std::uint8_t kDown = 2;
    static constexpr std::uint8_t kUnknown = 4;  // a part's table was not built: no answer
    // For the tests, to check the crossing questions against the points themselves: the piece of
    // this key compiled (kInvalid when it is not), the pieces compiled so far (its parts
    // included), the points of one's path in order from its start, (0, 0) first (false when it
    // is not one drawn path or has more than `most`), and the questions asked of it as a draw
    // asks them, of a place relative to its start within its box.
    std::uint32_t CompileForTests(const PieceKey& key) { return NodeOf(key); }
    std::size_t PiecesForTests() const { return m_nodes.size(); }
    bool PathForTests(std::uint32_t index, std::size_t most,
                      std::vector<std::pair<ExactInteger, ExactInteger>>& points) const;
    std::uint8_t CrossesForTests(std::uint32_t index, const ExactInteger& place, int axis);
    // Positions inside a narrow piece (from its start, its parts' included: Box::extent), and
    // the piece's start from the view's centre, stay below this many units in the 64-bit walk:
    // every sum of it adds two of them, or gives a value between two positions.
    static constexpr std::int64_t kMostUnits = std::int64_t{1} << 62;
    // Likewise for the walk in WideUnits (256 bits): a piece's extent and its start below 2^250.
    static constexpr int kMostWideBits = 250;
    // And for the crossings' questions in 128 bits (SignedTwoLimbs), between the two.
    static constexpr int kMostHalfBits = 122;
    static constexpr std::int64_t kMostDepth = 1024;  // the compile and the walk recurse this deep
    // The bytes its tables may take (pieces, parts, exit tables, crossings): past them a piece
    // is not compiled and no table is built, and the text run descends itself. The pieces' count
    // bounds come first but for numbers held on the heap, past 2^256 units.
    static constexpr std::uint64_t kMostTableBytes = kDrawMemoryBound / 8;
    // The bytes of its tables now: they only grow, so this is their peak.
    std::uint64_t TableBytes() const;

private:
    // A step whose vector does not fit 64 bits (WideDraw, WideMove) keeps it in m_wideSteps.
    enum class Kind : std::uint8_t { Draw, Move, Child, Push, Pop, WideDraw, WideMove };
    struct Op {
        Kind kind = Kind::Draw;
        std::uint32_t child = 0;  // the child's node, or a wide step's entry
        std::int64_t dx = 0;
        std::int64_t dy = 0;
    };
    // A piece's translation, the box of its drawn segments' ends and its extent (no position
    // the turtle takes inside it, its parts' included, lies farther from its start on either
    // axis), relative to its start: in 64 bits (P = std::int64_t) or exact (P = ExactInteger).
    template <class P>
    struct Box {
        P dx{};
        P dy{};
        P minX{};
        P maxX{};
        P minY{};
        P maxY{};
        P extent{};
    };
    // One piece, relative to its start: its parts in order and its box. Its box in 64 bits is
    // kept when its extent is below kMostUnits (narrow): with a start within range, every sum
    // of the walk stays in 64 bits. Its exact box is m_wide at the same index.
    struct Node {
        std::uint32_t firstOp = 0;
        std::uint32_t ops = 0;
        Box<std::int64_t> box;
        bool valid = false;
        bool narrow = false;
        bool mid = false;   // its extent is below 2^kMostWideBits: m_mid holds its box
        bool half = false;  // its extent is below 2^kMostHalfBits: m_half holds its box
        bool draws = false;
        bool everyStepDraws = true;         // no step moves without drawing
        bool path = true;                   // no brackets: its points are one path
        std::int32_t exits = kUnbuilt;      // its ExitTable in m_exitTables, or kNoTable
        std::int32_t crossings = kUnbuilt;  // its Crossings in m_crossings, or kNoTable
        std::int32_t parts = kUnbuilt;      // its CrossParts, x then y, or kNoTable
        std::uint32_t partCount = 0;        // on each axis
        TextTurtleState end;
    };
    // One axis of the device context's mapping: logical = round(units * logicalPerUnit),
    // device = round(logical * viewport / window) + origin, halves up (CDC's MapAxis).
    struct Axis {
        double logicalPerUnit = 0.0;
        std::int64_t viewport = 0;  // the sign of both moved here: window > 0
        std::int64_t window = 1;
        std::int64_t origin = 0;
        int shift = -1;  // log2(2 window) when that is a power of two
        // False when the logical value lies too far out for the inline mapping (not used then).
        [[gnu::always_inline]] inline bool MapLogical(double logical, std::int64_t& device) const;
        // Units from the view's centre, converted to a double as the text run converts them
        // (ExactInteger::ToDouble: the nearest in 64 bits, truncated toward zero beyond).
        bool Map(std::int64_t units, std::int64_t& device) const {
            return MapLogical(static_cast<double>(units) * logicalPerUnit, device);
        }
        bool Map(const WideUnits& units, std::int64_t& device) const {
            return MapLogical(units.ToDouble() * logicalPerUnit, device);
        }
        bool Map(const ExactInteger& units, std::int64_t& device) const {
            return MapLogical(units.ToDouble() * logicalPerUnit, device);
        }
        bool Increasing() const { return viewport > 0; }
    };
    // Where a drawn path (every step draws, no brackets) crosses an edge on one axis, as the
    // sets of the edge's places, relative to the path's start, at or past which it crosses
    // upward (some point below the edge is followed by one at or past it) and downward (some
    // point at or past it is followed by one below). Each set is sorted, disjoint ranges
    // (low, high] of whole units.
    using Ranges = std::vector<std::pair<ExactInteger, ExactInteger>>;
    struct Crossings {
        Ranges up[2];  // by axis: x, y
        Ranges down[2];
    };
    // One part of a piece's path on one axis for the crossings' questions, relative to the
    // piece's start: its lowest and highest points, the lowest and highest before it (the
    // start's included), and its start; a step is a part of one point (no child).
    template <class P>
    struct CrossPart {
        P low{};
        P high{};
        P lowestBefore{};
        P highestBefore{};
        P start{};
        std::uint32_t child = 0xFFFFFFFFu;
    };
    static constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;
    static constexpr std::int32_t kUnbuilt = -1;
    static constexpr std::int32_t kNoTable = -2;
    // The edges between device pixels on one axis, as the first unit past each: filled as
    // they are needed, over the bitmap's pixels and one beyond on each side; in 64 bits, and
    // exact for the draws of pieces beyond them.
    struct Edges {
        std::int64_t first = 0;  // the device pixel of entry 0
        std::vector<std::int64_t> units;
        std::vector<ExactInteger> wideUnits;
        std::vector<bool> wideKnown;
    };

    std::uint32_t NodeOf(const PieceKey& key);
    std::uint32_t Compile(const PieceKey& key);
    struct CompilePass;
    bool Memoisable(SymbolId symbol, std::int64_t depth);
    template <class P>
    bool DrawFrom(std::uint32_t index, const P& x, const P& y);
    template <class P>
    void Visit(std::uint32_t index, const P& x, const P& y);
    template <class P>
    void WalkParts(const Node& node, P x, P y);
    template <class P>
    const Box<P>& BoxOf(std::uint32_t index) const;
    template <class P>
    std::vector<std::pair<P, P>>& Saved();
    template <class P>
    const std::pair<P, P>& WideStep(std::uint32_t entry) const {
        if constexpr (std::is_same_v<P, WideUnits>) {
            return m_midSteps[entry];
        } else if constexpr (std::is_same_v<P, SignedTwoLimbs>) {
            return m_halfSteps[entry];
        } else {
            return m_wideSteps[entry];
        }
    }
    static ExactInteger Exact(std::int64_t v) { return ExactInteger(v); }
    static ExactInteger Exact(const WideUnits& v) { return v.ToExact(); }
    static ExactInteger Exact(SignedTwoLimbs v) { return WideUnits(v).ToExact(); }
    static const ExactInteger& Exact(const ExactInteger& v) { return v; }
    template <class P>
    [[gnu::always_inline]] inline CPoint64 DevicePoint(const P& x, const P& y) const;
    void Line(CPoint64 from, CPoint64 to);
    void UsePen();
    const ExitTable* ExitsOf(std::uint32_t index);
    const Crossings* CrossingsOf(std::uint32_t index);
    // Whether the path of this piece (every step draws, no brackets) crosses the place, relative
    // to its start, on this axis upward (kUp) and downward (kDown), of those wanted: its
    // Crossings where it has them, else its parts in turn, descending only into those whose
    // points lie on both sides.
    template <class P>
    std::uint8_t Crosses(std::uint32_t index, const P& place, int axis, std::uint8_t wanted);
    // The parts of this piece (a path) on both axes, built once in every width that holds them.
    bool BuildParts(std::uint32_t index);
    template <class P>
    const CrossPart<P>* PartsOf(std::uint32_t index, int axis) const {
        const std::size_t first = static_cast<std::size_t>(m_nodes[index].parts) +
                                  (axis == 0 ? 0 : m_nodes[index].partCount);
        if constexpr (std::is_same_v<P, std::int64_t>) {
            return m_partsNarrow.data() + first;
        } else if constexpr (std::is_same_v<P, SignedTwoLimbs>) {
            return m_partsHalf.data() + first;
        } else if constexpr (std::is_same_v<P, WideUnits>) {
            return m_partsMid.data() + first;
        } else {
            return m_partsExact.data() + first;
        }
    }
    template <class P>
    std::uint8_t CrossesWithin(std::uint32_t index, const P& place, int axis, std::uint8_t wanted);
    // False, having set nothing, when the rule does not apply or an edge is not found exactly.
    template <class P>
    bool SetCrossings(std::uint32_t index, const P& x, const P& y, CPoint64 a, CPoint64 b);
    bool CollectPoints(std::uint32_t index, std::int64_t x, std::int64_t y,
                       std::vector<std::pair<std::int64_t, std::int64_t>>& points) const;
    // False, having set nothing, when an edge is not found exactly (then the walk goes on).
    template <class P>
    bool SetExits(const ExitTable& table, std::uint32_t index, const P& x, const P& y, CPoint64 a,
                  CPoint64 b);
    static std::int64_t Edge(const Axis& axis, Edges& edges, std::int64_t pixel, std::int64_t below,
                             std::int64_t above);
    static bool WideEdge(const Axis& axis, Edges& edges, std::int64_t pixel,
                         const ExactInteger& below, const ExactInteger& above, ExactInteger& edge);
    // The rank of the edge past pixel - 1 on one axis among a table's coordinates, for a part
    // starting at `start` whose box runs from below to above; false when it is not found.
    template <class P>
    bool RankOf(const Axis& axis, Edges& edges, std::int64_t pixel, const P& start, const P& below,
                const P& above, std::int64_t& relative);

    const CompiledSystem& m_system;
    TextTurtle& m_turtle;
    BracketProfiles& m_profiles;
    Device m_device;
    DrawContext* m_context;
    CRasterTarget* m_target = nullptr;
    bool m_usable = false;
    Axis m_x;
    Axis m_y;

    std::unordered_map<PieceKey, std::uint32_t, PieceKeyHash> m_index;
    std::vector<Node> m_nodes;
    std::vector<Op> m_ops;
    std::vector<Box<ExactInteger>> m_wide;  // each node's exact box
    std::vector<std::pair<ExactInteger, ExactInteger>> m_wideSteps;
    ExactInteger m_mostWide;            // 2^kMostWideBits
    std::vector<Box<WideUnits>> m_mid;  // each node's box in 256 bits, when mid
    std::vector<std::pair<WideUnits, WideUnits>> m_midSteps;  // the wide steps in 256 bits
    std::vector<std::pair<WideUnits, WideUnits>> m_savedMid;
    ExactInteger m_mostHalf;                  // 2^kMostHalfBits
    std::vector<Box<SignedTwoLimbs>> m_half;  // each node's box in 128 bits, when half
    std::vector<std::pair<SignedTwoLimbs, SignedTwoLimbs>> m_halfSteps;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_saved;
    std::vector<std::pair<ExactInteger, ExactInteger>> m_savedWide;
    std::vector<ExitTable> m_exitTables;
    std::vector<Crossings> m_crossings;
    std::size_t m_keptRanges = 0;
    // Each piece's parts in the narrowest width it allows: narrow, half, mid, exact.
    std::vector<CrossPart<std::int64_t>> m_partsNarrow;
    std::vector<CrossPart<SignedTwoLimbs>> m_partsHalf;
    std::vector<CrossPart<WideUnits>> m_partsMid;
    std::vector<CrossPart<ExactInteger>> m_partsExact;  // the others
    std::size_t m_partsKept = 0;
    // What the tables' entries hold beyond their vectors' own bytes: exact numbers on the heap,
    // the crossings' ranges and the exit tables' vectors.
    std::uint64_t m_heldBytes = 0;
    bool Full() const { return TableBytes() >= kMostTableBytes; }
    Edges m_edgesX;
    Edges m_edgesY;

    // The piece being drawn: its pen, and that pen's byte once the bitmap has it.
    PenStyle m_pen;
    std::int64_t m_reach = 0;
    std::uint8_t m_byte = 0;
    bool m_hasByte = false;
    bool m_penSet = false;
    bool m_stopped = false;  // a cancel was seen: the rest is not drawn
    std::uint64_t m_work = 0;
    DrawStatistics* m_statistics = nullptr;
};

// Logical values the inline mapping takes: the 64-bit branch of CDC's MapAxis holds there.
inline constexpr double kPixelScaleMostLogical = 1073741824.0;  // 2^30

// std::llround of a value below 2^30 in magnitude, inline: the truncation and the fraction left
// are exact there, and halves go away from zero as llround's do.
[[gnu::always_inline]] inline std::int64_t PixelScaleRound(double v) {
    auto t = static_cast<std::int64_t>(v);
    const double fraction = v - static_cast<double>(t);
    if (fraction >= 0.5) {
        ++t;
    } else if (fraction <= -0.5) {
        --t;
    }
    return t;
}

inline bool PixelScaleDraw::Axis::MapLogical(double logical, std::int64_t& device) const {
    // The text run's ToLogicalX/Y and llround, then CDC's MapAxis: the same operations on the
    // same values (Map converts the exact difference from the centre as ToDouble does), so the
    // same device coordinate.
    if (!(logical > -kPixelScaleMostLogical && logical < kPixelScaleMostLogical)) {
        return false;
    }
    const std::int64_t numerator = 2 * PixelScaleRound(logical) * viewport + window;
    if (shift >= 0) {
        device = (numerator >> shift) + origin;  // an arithmetic shift is the floor
    } else {
        std::int64_t quotient = numerator / (2 * window);
        if (numerator % (2 * window) != 0 && numerator < 0) {
            --quotient;
        }
        device = quotient + origin;
    }
    return true;
}

template <class P>
const PixelScaleDraw::Box<P>& PixelScaleDraw::BoxOf(std::uint32_t index) const {
    if constexpr (std::is_same_v<P, std::int64_t>) {
        return m_nodes[index].box;
    } else if constexpr (std::is_same_v<P, WideUnits>) {
        return m_mid[index];
    } else if constexpr (std::is_same_v<P, SignedTwoLimbs>) {
        return m_half[index];
    } else {
        return m_wide[index];
    }
}

template <class P>
CPoint64 PixelScaleDraw::DevicePoint(const P& x, const P& y) const {
    CPoint64 p{0, 0};
    // Inside a piece Draw let in: its box's corners map inline, so every point between does.
    m_x.Map(x, p.x);
    m_y.Map(y, p.y);
    return p;
}

}  // namespace zorvik::engine
