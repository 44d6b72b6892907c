#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "BracketProfiles.h"
#include "BranchReach.h"
#include "ExactBox.h"
#include "TextEffectMemo.h"
#include "TextGrammar.h"
#include "TextTurtle.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/DrawStatistics.h"
#include "zorvik/engine/MemoryReserve.h"

class DrawContext;

// The expansion of a text system: one loop over frames (a word being read at a depth), used to
// measure and to draw. A piece (a symbol at a depth with rules left to apply) whose rewriting is
// deterministic and whose brackets balance is a pure function of the turtle state: its effect
// (translation, end state, box, counts) is kept in a bounded memo, and a draw leaves out the
// pieces the device cannot show, moving the turtle by their effect. Everything stays exact, so
// the segments that are sent are those of a draw of every segment.
namespace zorvik::engine {

class PixelScaleDraw;

// Where a draw goes: the device, the view's mapping and what the device allows.
struct DeviceView {
    CDC* dc = nullptr;
    ExactInteger centreX;  // units of 2^-24 step
    ExactInteger centreY;
    double logicalPerUnit = 0.0;  // logical units per unit of 2^-24 step
    SegmentSinkInfo sink;
    bool clipKnown = false;
    bool nothingVisible = false;  // the clip box is empty: no piece can be seen
    // The clip box in logical units, x and y each ordered low to high.
    double clipLeft = 0.0;
    double clipRight = 0.0;
    double clipLow = 0.0;
    double clipHigh = 0.0;
    double logicalPerPenPixel = 0.0;  // the logical size of one pixel of width
    // Device pixels of a pen one wide (the target's resolution over the screen's): the
    // sub-pixel collapse holds only for pens of at most one device pixel.
    double devicePixelsPerWidth = 1.0;
    // Device pixels per logical unit on each axis, as magnitudes.
    double pixelsPerLogicalX = 0.0;
    double pixelsPerLogicalY = 0.0;
    // The draw of pieces near the pixel scale, made when first needed (a raster only).
    std::shared_ptr<PixelScaleDraw> pixelScale;
};

class TextRun {
public:
    TextRun(const CompiledSystem& system, TextTurtle& turtle, TextEffectMemo& memo,
            BracketProfiles& profiles, DrawContext* context, DeviceView* device);

    // Reads word at depth (rules applied depth more times), the turtle starting at the origin
    // in state start; the word's symbols take the stochastic ids of an axiom's. False when
    // cancelled.
    bool Run(const Word& word, std::int64_t depth, TextTurtleState start);

    // The effect of one piece, run from the origin (for the memo and for the draw's skipping):
    // valid until the memo next changes; null when the run was cancelled.
    const PieceEffect* EffectOf(const PieceKey& key);

    const ExactBox& Box() const { return m_box; }
    const ExactInteger& Segments() const { return m_segments; }
    const ExactInteger& Moves() const { return m_moves; }
    const DrawStatistics& Statistics() const { return m_statistics; }

    // The bounds of the system's branches, for leaving out the branches the device cannot show
    // and for the progress (TextRunBranches.cpp); the progress runs from from to to.
    void UseBranches(BranchReach* branches, double from = 0.0, double to = 1.0) {
        m_branches = branches;
        m_skipsBranches =
            branches && m_device && (m_system.stochastic || m_system.contextSensitive);
        m_progressFrom = from;
        m_progressTo = to;
    }

private:
    // What follows a frame in the frames below it, up to the ']' that closes a branch from
    // before (in the frame closing) or to the end of the run; rest.segments counts the expected
    // steps. Fixed while the frame lives: the frames below wait at their places.
    struct Below {
        static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        ReachBound rest;  // balanced false: nothing known
        std::size_t closing = kNone;
        std::size_t closeAt = 0;
    };
    struct Frame {
        const Word* word = nullptr;
        std::size_t index = 0;
        std::int64_t childDepth = 0;  // the depth of the word's symbols
        std::uint64_t idBase = 0;     // a child's id is MixBits(idBase + index)
        bool record = false;          // the frame is a piece whose effect goes to the memo
        PieceKey key;
        ExactInteger startX;
        ExactInteger startY;
        ExactInteger startSegments;
        ExactInteger startMoves;
        ExactBox box;
        std::int32_t widest = 0;
        // The pen of the state the frame started in, and whether a segment drawn inside it
        // had another: what PieceEffect::uniformPen records.
        std::int32_t penWidth = 1;
        std::int32_t penColour = 0;
        bool mixedPen = false;
        const RestTable* rests = nullptr;  // of the word at its depth, once looked up
        bool restsLooked = false;
        Below below;
        bool belowKnown = false;
    };
    struct Saved {
        ExactInteger x;
        ExactInteger y;
        TextTurtleState state;
    };

    bool Loop();
    void Visit(SymbolId symbol, std::uint64_t id, std::int64_t depth);
    void Execute(const Instruction& instruction);
    struct ExecutePass;
    // A step along the main heading, or along the second one; drawn or not.
    void StepAlong(bool second, bool draws);
    void Save();
    void Restore();
    void PushFrame(const Word& word, std::int64_t depth, std::uint64_t idBase, bool record,
                   const PieceKey& key);
    void FinishFrame();
    void ApplyEffect(const PieceEffect& effect);
    bool Memoisable(SymbolId symbol, std::int64_t depth);
    // Rounding to whole logical units moves a point by half a unit; a piece or a branch is left
    // out only when it lies beyond the clip box by more than that.
    static constexpr double kRoundingSlack = 1.0;
    // True when the device shows nothing of the piece with this effect, starting here.
    // key: the piece drawn, or nullptr for a square that stands for a branch (BranchReach), which
    // the pixel-scale draw cannot walk.
    bool MaySkip(const PieceKey* key, const PieceEffect& effect);
    // 1: the two logical values lie in one device pixel along an axis of the mapping, 0: in
    // two, -1: too near a pixel's edge to tell without the exact mapping.
    static int PixelRelation(double a, double b, double pixelsPerLogical);
    // True when every pixel the piece could set from here already holds its pen's byte.
    bool Covered(double left, double right, double low, double high) const;
    // Notes in the top frame a drawn part whose pen was the state's (uniform) or not.
    void NotePen(bool uniform);
    // True when the two logical points map into one device pixel.
    bool SamePixel(double x0, double y0, double x1, double y1) const;
    // True when the device may leave out a segment with these logical ends, outside its clip box.
    bool LeaveOut(double x0, double y0, double x1, double y1) const;
    void SendSegment(const ExactInteger& x0, const ExactInteger& y0, const ExactInteger& x1,
                     const ExactInteger& y1);
    double ToLogicalX(const ExactInteger& x) const;
    double ToLogicalY(const ExactInteger& y) const;
    // Of the point offset from the run's position (a corner of a piece's box).
    double ToLogicalX(const ExactInteger& offset, const ExactInteger& x) const;
    double ToLogicalY(const ExactInteger& offset, const ExactInteger& y) const;
    void ReportProgress();
    // Before the symbol just read is run: leaves out what the device cannot show of what
    // follows, true when it did (TextRunBranches.cpp). At a '[', its branch, going on after its
    // ']'; at a symbol to be rewritten, the rest of the branch it stands in, going on at the ']'
    // that closes it (or ending the run).
    bool SkipAhead(SymbolId symbol);
    bool SkipBranch();
    bool SkipRest();
    const RestTable* RestsOf(Frame& frame);
    const Below& BelowOf(std::size_t frame);
    static Below Followed(const ReachBound& first, const Below& next);
    // The square within reach steps of the turtle and its pen: true when MaySkip leaves it out
    // (steps: those expected of what it holds, which the quick tests weigh).
    bool MaySkipSquare(double reach, double widthUp, bool changesPen, double steps);

    const CompiledSystem& m_system;
    TextTurtle& m_turtle;
    TextEffectMemo& m_memo;
    BracketProfiles& m_profiles;
    DrawContext* m_context;
    DeviceView* m_device;  // null when measuring
    MemoryWatch m_memory;  // the inner runs of pieces take the outer run's

    std::vector<Frame> m_frames;
    std::vector<Saved> m_saved;
    ExactInteger m_x;
    ExactInteger m_y;
    TextTurtleState m_state;
    ExactInteger m_segments;
    ExactInteger m_moves;
    ExactBox m_box;  // of everything drawn by the run
    std::int32_t m_widest = 0;
    bool m_mixedPen = false;  // of everything drawn by the run
    PieceEffect m_rebuilt;    // an effect the memo let go of as soon as it was made
    std::uint64_t m_work = 0;
    bool m_hasSent = false;
    bool m_reportsProgress = false;  // the run of the whole picture, not of one piece
    CPoint64 m_lastSent{0, 0};
    DrawStatistics m_statistics;
    BranchReach* m_branches = nullptr;
    bool m_skipsBranches = false;  // random choices or a rewritten word: branches are tried
    double m_expectedSteps = 0.0;  // of the whole run; infinite when not known
    double m_skippedSteps = 0.0;   // expected, of the branches left out
    double m_progressFrom = 0.0;
    double m_progressTo = 1.0;
};

}  // namespace zorvik::engine
