#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "BinadeMath.h"
#include "CancelCheck.h"
#include "CompiledExpansions.h"
#include "DrawTables.h"
#include "EffectMemo.h"
#include "FarEffects.h"
#include "FarMemo.h"
#include "FrcGrammar.h"
#include "HeadingTable.h"
#include "RuleComposition.h"
#include "StepCounts.h"
#include "zorvik/core/CString.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/CTurtleState.h"
#include "zorvik/engine/DrawStatistics.h"
#include "zorvik/engine/MemoryBound.h"
#include "zorvik/engine/MemoryReserve.h"

class CDC;
class DrawContext;
struct PictureFields;

namespace zorvik::engine {

// Inclusive logical bounds of what the device can show.
struct ClipBox {
    Wide minX, maxX, minY, maxY;

    bool Outside(Wide x0, Wide x1, Wide y0, Wide y1) const {
        return x1 < minX || x0 > maxX || y1 < minY || y0 > maxY;
    }
    bool Contains(Wide x0, Wide x1, Wide y0, Wide y1) const {
        return x0 >= minX && x1 <= maxX && y0 >= minY && y1 <= maxY;
    }
};

constexpr ClipBox kNothingVisible{
    std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
    std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};

// Pieces up to this depth are applied whole where that is exact; deeper ones are descended.
// The effects are composed by recursion, one machine frame of a few hundred bytes per level.
constexpr std::int32_t kMaxSkipDepth = 2048;
// The run's GMP numbers need no check of their size where they are made: they are only summed
// (GMP never multiplies them), from steps of at most 2^31 (HeadingTable) and from 32-bit
// starts. A piece applied whole is at most 2^64 times its children a level below (no rule has
// 2^64 symbols) and at most kMaxSkipDepth deep, and so are the counts of its steps
// (StepCounts); a run takes fewer than 2^64 steps and pieces. So no number passes the engine's
// bound of exact integers (MemoryBound.h) at any depth, and no allocation of GMP comes near the
// window's reserve (measured: 6 KB at most for F -> a thousand F at depth 2048, 528 bytes for
// the snowflake there).
static_assert(std::size_t{kMaxSkipDepth} * 64 + 31 + 64 + 64 < kMaxExactBits);
// At most this many frames of replacements (about 28 MB): a picture whose expansion goes deeper
// along one path is stopped with a message rather than let exhaust the memory.
constexpr std::size_t kMaxFrames = std::size_t{1} << 19;
// The memo of far effects marks what it dropped by depth and heading.
static_assert(kMaxSkipDepth <= kMaxFarDepth);
static_assert(kMaxHeadings <= static_cast<std::size_t>(kMaxFarHeadings));
// A draw that composes more effects outside the square again (after the memo dropped them) than
// for the first time, past this many, needs more of them at once than the memo holds; it is
// stopped with the same message rather than let run for ever.
constexpr std::uint64_t kMinFarAgain = std::uint64_t{1} << 16;
// A piece deeper than kMaxSkipDepth is descended wherever it lies, and outside the square each
// level of a tree of them multiplies the pieces to descend: a draw that descends more of them
// outside the square than this (and than a chain of its depth would) would run for longer than
// anyone waits (the snowflake's default view at depth 2100 descends about 4^52 of them). It is
// stopped with the message of the memory bound, as a draw whose tables cannot hold its work.
constexpr std::uint64_t kMaxDeepFarDescents = std::uint64_t{1} << 22;

// One run of the interpreter over a string; see the comment at the top of TurtleRun.cpp.
class TurtleRun {
public:
    // The run reads and moves the picture's turtle fields, and takes over and gives back its
    // saved states (the record's 32-bit stack).
    TurtleRun(PictureFields& picture, std::vector<CTurtleState>& branchStack, CDC& dc,
              DrawTables& tables, DrawContext& context);

    // False when cancelled.
    bool Run(const CString& s, std::int32_t depth);

    // The box of every point of a plain expansion of s at depth from the record's start, start
    // included, without drawing: the same effects as the skipping draw. False when cancelled.
    bool Measure(const CString& s, std::int32_t depth, bool& hasPoints, mpz_class& minX,
                 mpz_class& maxX, mpz_class& minY, mpz_class& maxY);

    const DrawStatistics& Statistics() const { return m_stats; }

private:
    // The turtle at the record's start and the statistics, the cancel check and the progress
    // of a new run.
    void Begin();
    // The most pieces deeper than kMaxSkipDepth a run of the string descends outside the square.
    void LimitDeepFarDescents(std::size_t symbols, std::int32_t depth);

    // `count` frames of one run: the same string and position at the depths depth,
    // depth - 1, ..., depth - count + 1, the last the newest. base and weight carry the share
    // of the progress of the replacements that were last in their strings and left no frame
    // between the previous frame and this one.
    struct Frame {
        const SymbolId* text;
        std::size_t position;
        std::size_t size;
        std::int32_t depth;
        std::int64_t count;
        double base;
        double weight;
    };
    struct Saved {
        std::int64_t x, y;
        std::int32_t heading;
    };
    struct FarSaved {
        mpz_class x, y;
        std::int32_t heading;
    };
    // A state saved by '[', exact; the record's 32-bit stack gets them at the end.
    struct SavedState {
        std::int64_t x, y;
        double heading;
        std::int32_t headingIndex;  // -1 when unknown (saved before this run, or table full)
        std::int32_t wide;          // the index of its position in m_wideSaved, or -1
    };
    // The turtle's state while a run is in progress, kept in locals of the loop and handed to
    // the helpers by reference. While the position fits 64 bits it is x and y; beyond, wide is
    // set and the position is m_wideX, m_wideY.
    struct Turtle {
        std::int64_t x;
        std::int64_t y;
        double heading;
        std::int32_t headingIndex;  // in m_headings, or -1 when the table is full
        bool wide;
    };
    enum class SkipResult { Applied, Straddles, Descend };
    // How ComposeRule builds each kind of effect (TurtleRunEffects, TurtleRunFar, TurtleRunLeaves).
    struct EffectComposition;
    struct FarComposition;
    struct LeafOperations;

    template <class Sink>
    void Loop(Sink& sink, const Word& s, std::int32_t startDepth);
    // The loop enters the rule of the symbol just read: a frame for the rest of its string.
    // Inlined into the loop, as it was written there.
    [[gnu::always_inline]] inline bool EnterRule(const SymbolId* text, std::size_t position,
                                                 std::size_t size, std::int32_t depth, double& base,
                                                 double& weight);
    // What the loop does with a symbol that is not expanded.
    template <class Sink>
    struct LoopPass;
    // Inlined into the loops: a call per step costs a good part of the step itself.
    template <class Sink>
    [[gnu::always_inline]] inline void Step(Sink& sink, Turtle& t);
    template <class Sink>
    [[gnu::always_inline]] inline void StepWith(Sink& sink, Turtle& t, double c, double s,
                                                std::int32_t dx, std::int32_t dy);
    // A step outside the square whose end leaves 64 bits, or that starts beyond them.
    template <class Sink>
    [[gnu::noinline]] void WideStep(Sink& sink, Turtle& t, std::int32_t dx, std::int32_t dy);
    void MakeWide(Turtle& t);
    void NarrowIfFits(Turtle& t);
    void IncludeWide(const mpz_class& x, const mpz_class& y);
    // Stops the run: its frames or tables would pass their bounds.
    void Exceed() {
        m_exceeded = true;
        m_cancelled = true;
    }
    // Without the pairing of neighbouring stores into vectors: GCC 12 moved the turtle's two
    // coordinates through one vector register here, so that each step's load of both waited
    // for the two separate stores of the step before (a store that cannot be forwarded), and a
    // step of a compiled expansion cost about twice as much (the dragon at depth 16 in
    // 800x600: 2.9 ms instead of 2.0).
    template <class Sink>
    [[gnu::optimize("no-tree-slp-vectorize")]] bool RunLeaf(Sink& sink, int symbol,
                                                            std::int32_t depth, Turtle& t);

    // Counts work and, at bounded intervals, looks at the cancel flag; true once cancelled.
    bool Interrupted(std::uint64_t work) {
        m_work += work;
        if (m_work < m_nextCheck) {
            return m_cancelled;
        }
        return CheckCancel();
    }
    bool CheckCancel();
    void UpdateProgress(std::size_t position, std::size_t size, double base, double weight);

    std::int32_t CompileLeaf(int symbol, std::int32_t depth, std::int32_t heading);
    bool Flatten(int symbol, std::int32_t depth, std::int32_t& current, std::size_t first);

    void KeepSavedStatesBounded();
    void Push(const Turtle& t);
    void Pop(Turtle& t);
    void PrepareBalance();
    SkipResult TrySkip(int symbol, std::int32_t depth, Turtle& t);
    SkipResult TrySkipFar(int symbol, std::int32_t depth, Turtle& t);
    // Whether a piece with this absolute box may be applied whole as far as the device goes
    // (Applied: outside the clip box, inside one pixel where the collapse is allowed, or over
    // pixels all of the pen's byte where the raster allows that: covered).
    SkipResult Visibility(Wide minX, Wide maxX, Wide minY, Wide maxY, bool& collapsed,
                          bool& covered);
    // True when the raster allows it and every pixel a piece of this box could set holds the
    // pen's byte already.
    bool Covered(Wide minX, Wide maxX, Wide minY, Wide maxY) const;
    bool GetFarEffect(int symbol, std::int32_t depth, std::int32_t heading, FarEffectView& out);
    void PublishExactProgress();
    // A piece applied whole: its steps are behind the turtle, and the statistics count it (as
    // collapsed inside a pixel, or as covered by ink already set).
    void CountApplied(int symbol, std::int32_t depth, bool collapsed, bool covered);
    bool GetEffect(int symbol, std::int32_t depth, std::int32_t heading, std::uint8_t classX,
                   std::uint8_t classY, Effect& out);
    std::size_t Bytes() const;
    // How a draw or a measure ended, in its statistics: the tables' sizes, a run short of memory
    // after its last look, cancelled or stopped at the bound, and the bytes it kept.
    void FinishStatistics() {
        m_stats.effectsMemoised = m_memo.Size();
        m_stats.headingsCached = m_headings.Size();
        if (m_memory.RanOut()) {
            Exceed();  // spent after the last look: the memory is as short as at the bound
        }
        m_stats.cancelled = m_cancelled && !m_exceeded;
        m_stats.memoryExceeded = m_exceeded;
        TakeBytes();
    }
    void TakeBytes() {
        const std::size_t bytes = Bytes();
        if (bytes > m_stats.peakTableBytes) {
            m_stats.peakTableBytes = bytes;
        }
    }

    PictureFields& m_picture;
    std::vector<CTurtleState>& m_branchStack;
    CDC& m_dc;
    DrawContext& m_context;
    DrawTables& m_tables;
    // The picture's rules in the one compiled grammar, and the string being run in it.
    FrcGrammar m_grammar;
    const Word* m_rules[3];
    Word m_top;
    const Instruction* m_instructions = nullptr;
    HeadingTable& m_headings;
    EffectMemo& m_memo;
    std::vector<SavedState> m_stack;
    std::vector<Saved> m_effectStack;
    std::vector<FarSaved> m_farStack;
    FarMemo& m_far;
    std::vector<std::pair<mpz_class, mpz_class>> m_wideSaved;
    mpz_class m_wideX, m_wideY;
    mpz_class m_scratch;
    mpz_class m_farBox[4];  // the box of a piece outside the square, moved to its start
    std::vector<Frame> m_frames;
    // Three symbols can lose balance at most three times: the rows settle by row 5.
    static constexpr std::int32_t kBalanceRows = 6;
    bool m_balanced[3][kBalanceRows] = {};
    std::int32_t m_balancedRows = 2;  // rows computed; deeper depths read the last
    bool Balanced(int symbol, std::int32_t depth) const {
        return m_balanced[symbol][std::min(depth, m_balancedRows - 1)];
    }
    bool m_stringBalanced[3] = {};
    bool m_selfRule[3] = {};  // the rule is the symbol's own letter alone
    std::vector<LeafOp>& m_leafOps;
    std::vector<LeafRule>& m_leafRules;
    std::vector<std::int32_t> m_compileStack;
    // Positions saved by the '[' of a compiled expansion. Its brackets balance inside it, so
    // every ']' there takes back what a '[' there saved, and the saved states are left as they
    // were: only the order of the work differs, not a segment or the final state.
    struct Position {
        std::int64_t x, y;
    };
    ClipBox m_box{0, 0, 0, 0};
    bool m_clipped = false;
    bool m_collapse = false;  // the device allows the sub-pixel collapse
    // The raster drawn straight into, when it allows leaving out pieces whose pixels all hold
    // its pen's byte already (CRasterTarget::Covers); null otherwise.
    const CRasterTarget* m_coverable = nullptr;
    // The magnitudes of the mapping's extents, for the collapse's quick test.
    Wide m_viewportX = 1, m_viewportY = 1, m_windowX = 1, m_windowY = 1;

    std::int64_t m_x = 0;
    std::int64_t m_y = 0;
    double m_heading = 0.0;
    std::int32_t m_headingIndex = -1;
    bool m_wide = false;  // the end position is m_wideX, m_wideY
    bool m_anyStep = false;
    bool m_pendingEnd = false;  // the last step's segment was not sent
    std::int64_t m_lastX = 0;
    std::int64_t m_lastY = 0;
    // Measuring: the box of the points, relative to nothing (absolute).
    bool m_measuring = false;
    Wide m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    // Points beyond 64 bits, in their own box.
    bool m_hasWidePoints = false;
    mpz_class m_wideMinX, m_wideMaxX, m_wideMinY, m_wideMaxY;

    std::uint64_t m_work = 0;
    std::uint64_t m_nextCheck = 0;
    bool m_cancelled = false;
    bool m_exceeded = false;  // stopped at a bound of memory
    MemoryWatch m_memory;     // from the run's start: the memory ran out since
    double m_progress = 0.0;
    StepCounts m_steps;                    // the exact share of the steps behind the turtle
    std::uint64_t m_farComposed = 0;       // effects outside the square composed in this run
    std::uint64_t m_farComposedAgain = 0;  // of them, those composed before and dropped
    std::uint64_t m_deepFarDescents = 0;   // pieces deeper than kMaxSkipDepth, outside the square
    std::uint64_t m_deepFarLimit = 0;
    DrawStatistics m_stats;
};

}  // namespace zorvik::engine
