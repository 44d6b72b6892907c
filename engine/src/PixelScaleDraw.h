#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BracketProfiles.h"
#include "TextEffectMemo.h"
#include "TextGrammar.h"
#include "TextTurtle.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/DrawStatistics.h"
#include "zorvik/engine/ExactInteger.h"

class CRasterTarget;
class DrawContext;

namespace zorvik::engine {

struct DeviceView;

// Draws a piece of a text system that spans a few device pixels straight into an opaque
// raster, leaving the bitmap exactly as a draw of every one of its segments would. Below the
// pixel scale a curve's pieces are many and each sets a pixel or two: here a piece costs a walk
// of a compiled list of its parts, with positions in 64 bits from the view's centre and the
// device mapping done inline, where the text run pays a memo lookup and exact numbers for
// every part. Parts that cannot change a byte are left out, and a part whose box holds one
// pixel not yet in its pen's colour, which it starts in and ends outside, sets that pixel
// without its segments (the proof is at Visit, in the source).
class PixelScaleDraw {
public:
    PixelScaleDraw(const CompiledSystem& system, TextTurtle& turtle, BracketProfiles& profiles,
                   const DeviceView& device, DrawContext* context);

    // Draws the piece of this key, whose effect is given, starting at (x, y) in units, when it
    // has one pen throughout (effect.uniformPen) and spans at most kMostPixels device pixels
    // either way; false, having drawn nothing, when it does not qualify.
    bool Draw(const PieceKey& key, const ExactInteger& x, const ExactInteger& y,
              const PieceEffect& effect, DrawStatistics& statistics);

    static constexpr std::int64_t kMostPixels = 64;

private:
    enum class Kind : std::uint8_t { Draw, Move, Child, Push, Pop };
    struct Op {
        Kind kind = Kind::Draw;
        std::uint32_t child = 0;
        std::int64_t dx = 0;
        std::int64_t dy = 0;
    };
    // One piece, relative to its start: its parts in order, its translation and the box of its
    // drawn segments' ends.
    struct Node {
        std::uint32_t firstOp = 0;
        std::uint32_t ops = 0;
        std::int64_t dx = 0;
        std::int64_t dy = 0;
        std::int64_t minX = 0;
        std::int64_t maxX = 0;
        std::int64_t minY = 0;
        std::int64_t maxY = 0;
        bool valid = false;
        bool draws = false;
        bool everyStepDraws = true;  // no step moves without drawing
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
        // False when the units lie too far out for the inline mapping (not used then).
        [[gnu::always_inline]] inline bool Map(std::int64_t units, std::int64_t& device) const;
    };
    static constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

    std::uint32_t NodeOf(const PieceKey& key);
    std::uint32_t Compile(const PieceKey& key);
    struct CompilePass;
    bool Memoisable(SymbolId symbol, std::int64_t depth);
    void Visit(std::uint32_t index, std::int64_t x, std::int64_t y);
    void WalkParts(const Node& node, std::int64_t x, std::int64_t y);
    [[gnu::always_inline]] inline CPoint64 Device(std::int64_t x, std::int64_t y) const;
    void Line(CPoint64 from, CPoint64 to);

    const CompiledSystem& m_system;
    TextTurtle& m_turtle;
    BracketProfiles& m_profiles;
    const DeviceView& m_device;
    DrawContext* m_context;
    CRasterTarget* m_target = nullptr;
    bool m_usable = false;
    Axis m_x;
    Axis m_y;

    std::unordered_map<PieceKey, std::uint32_t, PieceKeyHash> m_index;
    std::vector<Node> m_nodes;
    std::vector<Op> m_ops;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_saved;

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

}  // namespace zorvik::engine
