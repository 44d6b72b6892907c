// The turtle interpreter as the program runs it: the same segments in the same order and the
// same final state as the plain recursive interpreter, with the work that cannot change a pixel
// left out.
//
// 1. The step. A step computes v' = trunc(c + v) per axis, with c = cos(a) * 1000.0 for x and
//    the sine for y, a = 3.1415926 / (180.0 / h). c is a pure function of the heading's bits, so
//    it is computed once per distinct heading (HeadingTable) and the step is two additions and
//    two truncations. Turns follow links between table entries. Expansions of small depth
//    whose brackets balance are flattened once per symbol, depth and heading into a list of
//    step vectors and replayed (RunLeaf).
//
// 2. Segments outside the clip box. When the device reports a clip box (a logical rectangle
//    that holds every logical point whose pixel can be touched), a segment whose two end points
//    lie on the far side of one of its edges cannot touch a pixel, and is not sent.
//
// 3. Expansions outside the clip box. The fact that makes skipping them exact: let v be a
//    32-bit coordinate, not 0, in binade e (2^e <= |v| < 2^(e+1), e <= 30), and S = c + v. If
//    fl(S) lies in binade k, the doubles there are the multiples of g_k = 2^(k-52); v is a
//    multiple of 2 g_k (k <= 30), so it adds an even amount to the significand and
//    fl(S) = v + round_k(c), where round_k rounds c to a multiple of g_k, ties to even. (If S
//    lies just below 2^k and rounds up to it, round_{k-1}(c) and round_k(c) are both the
//    integer 2^k - v, so the formula holds with k.) Truncation toward zero then gives
//    v' = v + floor(round_k(c)) for v' > 0 and v' = v + ceil(round_k(c)) for v' < 0, with k the
//    binade of v' itself (fl(S) lies in [v', v' + 1) for v' > 0). So for each sign and binade
//    there is a movement delta(sign, e); it is the same in every binade of a sign unless c lies
//    within about 2^-21 of an integer (headings such as 180 and 360), where it changes by one
//    above some binade. All deltas of one step lie within one of each other and of c.
//
//    The effect of an expansion (a symbol at depth d, entered with heading h and a start of
//    class K = sign and binade per axis) is computed as if every step moved by its delta for K:
//    a translation, an end heading, the bounding box of every point relative to the start, the
//    end of its last step, and per axis the mask of binades (of K's sign) in which every one
//    of its steps moves by the same delta as in K's binade. It is composed from the effects of
//    the children and memoised (EffectMemo), per zone of binades rather than per binade: a
//    zone is a run of binades in which no heading seen so far changes its movement, so the
//    effect is the same from every binade of it.
//
//    It is applied in one step, without descending, when its translated bounding box lies
//    wholly outside the clip box and, per axis, the box widened by one unit on each side lies
//    inside the contiguous run R of binades of its mask around the start's binade (same sign).
//    Induction over the steps: a point p of the assumed path lies in R with a unit to spare;
//    the true v' = trunc(fl(c + p)) lies within one of p + delta (both lie within one of c + p,
//    and they are integers), so v' lies in R, v' is not 0 and no saturation at the 32-bit range
//    occurs, hence v' moved by delta(binade of v') = delta(K): v' = p + delta. (The unit to
//    spare closes the one gap: a path that ends exactly on the edge of R while the true step
//    lands one beyond it.) A NaN c (an infinite or NaN heading) leaves every coordinate in
//    place, so its delta is 0 in every binade. A start of 0 or -2^31 on an axis is never
//    skipped from.
//
//    Brackets: an expansion is only applied when its rule string and those of every expansion
//    below it balance by themselves; then every ']' inside pops a state that a '[' inside
//    pushed, the stack ends as it began, and the effect carries the saved states itself. Every
//    other expansion is descended, as is one deeper than kMaxSkipDepth or met when a table is
//    full. The tables are bounded, so memory does not grow with the number of segments; they
//    depend only on the rules and the turn angle, and are kept from one draw to the next while
//    those stay the same (DrawCache).
#include "TurtleRun.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "zorvik/core/Int32Math.h"
#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawStatistics.h"

namespace {

// The program's value of pi: the double nearest to 3.1415926, not pi itself. The difference
// shows in the coordinates, and saved pictures depend on it.
constexpr double kPi = 3.1415926;
constexpr double kStepLength = 1000.0;  // logical units per step

constexpr int kBinades = 31;  // binades 0 to 30: every |v| of a 32-bit v except 2^31
constexpr std::uint32_t kAllBinades = (1u << kBinades) - 1;
constexpr std::int32_t kMaxSkipDepth = 200;
// The bounds of the tables. At most about 14 MB of headings with their deltas, 7 MB of effects
// and 8 MB of compiled expansions, whatever the picture; a snowflake at depth 13 needs about
// 1 MB in all.
constexpr std::size_t kMaxHeadings = std::size_t{1} << 14;
constexpr std::size_t kMaxEffects = std::size_t{1} << 16;
constexpr std::uint8_t kNoClass = 0xFF;
constexpr std::int32_t kLeafDepths = 8;       // expansions compiled up to this depth
constexpr std::size_t kMaxLeafLength = 1024;  // operations of one compiled expansion
constexpr std::size_t kMaxLeafOps = std::size_t{1} << 18;
constexpr std::int32_t kNotCompiled = -1;
constexpr std::int32_t kCannotCompile = -2;

thread_local DrawStatistics g_lastDraw;

// A coordinate after a step: the sum truncated toward zero. Sums beyond the 32-bit range
// saturate at its ends. A sum that is not a number (a heading or turn angle that is infinite or
// NaN) leaves the coordinate where it was, so such a step draws a segment of no length.
inline std::int32_t StepCoordinate(double sum, std::int32_t previous) {
    if (std::isnan(sum)) {
        return previous;
    }
    return zorvik::TruncateToInt32(sum);
}

// Sign and binade of a coordinate, the class an effect is computed for: bit 5 the sign, bits 0
// to 4 the binade. 0 and -2^31 have none.
inline std::uint8_t ClassOf(std::int32_t v) {
    if (v == 0 || v == std::numeric_limits<std::int32_t>::min()) {
        return kNoClass;
    }
    const std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : v;
    const int binade = 31 - __builtin_clz(magnitude);
    return static_cast<std::uint8_t>((v < 0 ? 32 : 0) | binade);
}

// The movement of a step with component c from a coordinate of the given sign and binade, as
// long as it stays in that binade: floor or ceiling of c rounded to the binade's grid.
std::int16_t BinadeDelta(double c, bool negative, int binade) {
    if (std::isnan(c)) {
        return 0;
    }
    // Scaling by a power of two is exact here (no overflow, no subnormal), as ldexp would be.
    const double up = static_cast<double>(std::uint64_t{1} << (52 - binade));
    const double rounded = std::nearbyint(c * up) / up;
    return static_cast<std::int16_t>(negative ? std::ceil(rounded) : std::floor(rounded));
}

// The finaliser of splitmix64: every bit of the key reaches the low bits that pick a slot (a
// heading such as -60.0 has no set bit in the low half of its representation).
inline std::size_t Mix(std::uint64_t key) {
    key ^= key >> 30;
    key *= 0xBF58476D1CE4E5B9ull;
    key ^= key >> 27;
    key *= 0x94D049BB133111EBull;
    key ^= key >> 31;
    return static_cast<std::size_t>(key);
}

// Every distinct heading of a draw, with its step vector and the links of its two turns.
class HeadingTable {
public:
    struct Entry {
        double heading;
        double c;                           // cos(a) * 1000.0
        double s;                           // sin(a) * 1000.0
        std::int32_t plus = -1;             // heading - angle
        std::int32_t minus = -1;            // angle + heading
        std::int32_t binades = -1;          // index of its deltas, once needed
        std::int32_t leaf[3][kLeafDepths];  // compiled expansions from here, by symbol and depth
    };
    struct Deltas {
        std::int16_t delta[2][2][kBinades];  // [axis][negative][binade]
        std::uint32_t same[2][2][kBinades];  // the binades of that sign with the same delta
    };

    explicit HeadingTable(double angle = 0.0) : m_angle(angle) {}

    void Reset(double angle) {
        m_angle = angle;
        m_entries.clear();
        m_deltas.clear();
        m_slots.clear();
        m_changes[0][0] = m_changes[0][1] = m_changes[1][0] = m_changes[1][1] = 0;
    }

    // The index of the heading, added if new; -1 when the table is full.
    std::int32_t Find(double heading) {
        if (m_slots.empty()) {
            m_slots.assign(256, -1);
        }
        const std::uint64_t bits = Bits(heading);
        std::size_t mask = m_slots.size() - 1;
        std::size_t slot = Hash(bits) & mask;
        while (m_slots[slot] >= 0) {
            if (Bits(m_entries[m_slots[slot]].heading) == bits) {
                return m_slots[slot];
            }
            slot = (slot + 1) & mask;
        }
        if (m_entries.size() >= kMaxHeadings) {
            return -1;
        }
        const double q = 180.0 / heading;
        const double a = kPi / q;
        Entry entry;
        entry.heading = heading;
        entry.c = std::cos(a) * kStepLength;
        entry.s = std::sin(a) * kStepLength;
        for (auto& bySymbol : entry.leaf) {
            std::fill(std::begin(bySymbol), std::end(bySymbol), kNotCompiled);
        }
        const auto index = static_cast<std::int32_t>(m_entries.size());
        m_entries.push_back(entry);
        m_slots[slot] = index;
        if (m_entries.size() * 2 > m_slots.size()) {
            Grow();
        }
        return index;
    }

    const Entry& operator[](std::int32_t index) const { return m_entries[index]; }
    Entry& operator[](std::int32_t index) { return m_entries[index]; }

    std::int32_t Plus(std::int32_t index) {
        if (m_entries[index].plus < 0) {
            const std::int32_t next = Find(m_entries[index].heading - m_angle);
            m_entries[index].plus = next;
        }
        return m_entries[index].plus;
    }

    std::int32_t Minus(std::int32_t index) {
        if (m_entries[index].minus < 0) {
            const std::int32_t next = Find(m_angle + m_entries[index].heading);
            m_entries[index].minus = next;
        }
        return m_entries[index].minus;
    }

    const Deltas& DeltasOf(std::int32_t index) {
        if (m_entries[index].binades < 0) {
            Deltas deltas;
            for (int negative = 0; negative < 2; ++negative) {
                for (int e = 0; e < kBinades; ++e) {
                    deltas.delta[0][negative][e] = BinadeDelta(m_entries[index].c, negative, e);
                    deltas.delta[1][negative][e] = BinadeDelta(m_entries[index].s, negative, e);
                }
            }
            for (int axis = 0; axis < 2; ++axis) {
                for (int negative = 0; negative < 2; ++negative) {
                    // Few distinct movements (one or two): the mask of each, then each
                    // binade's.
                    const std::int16_t* delta = deltas.delta[axis][negative];
                    std::int16_t values[kBinades];
                    std::uint32_t masks[kBinades];
                    int count = 0;
                    for (int e = 0; e < kBinades; ++e) {
                        int k = 0;
                        while (k < count && values[k] != delta[e]) {
                            ++k;
                        }
                        if (k == count) {
                            values[count] = delta[e];
                            masks[count++] = 0;
                        }
                        masks[k] |= 1u << e;
                    }
                    for (int e = 0; e < kBinades; ++e) {
                        int k = 0;
                        while (values[k] != delta[e]) {
                            ++k;
                        }
                        deltas.same[axis][negative][e] = masks[k];
                    }
                }
            }
            for (int axis = 0; axis < 2; ++axis) {
                for (int negative = 0; negative < 2; ++negative) {
                    for (int e = 1; e < kBinades; ++e) {
                        if (deltas.delta[axis][negative][e] !=
                            deltas.delta[axis][negative][e - 1]) {
                            m_changes[axis][negative] |= 1u << e;
                        }
                    }
                }
            }
            m_entries[index].binades = static_cast<std::int32_t>(m_deltas.size());
            m_deltas.push_back(deltas);
        }
        return m_deltas[m_entries[index].binades];
    }

    std::size_t Size() const { return m_entries.size(); }

    // The class of the zone that holds the class's binade: the binades between two binades in
    // which the movement of some heading whose deltas were taken changes. Every such heading
    // moves the same in all binades of one zone. Zones only ever split as headings are added.
    std::uint8_t ZoneOf(int axis, std::uint8_t startClass) const {
        const int negative = (startClass & 32) ? 1 : 0;
        const int binade = startClass & 31;
        const std::uint32_t below = m_changes[axis][negative] & ((2u << binade) - 1u);
        const int start = below == 0 ? 0 : 31 - __builtin_clz(below);
        return static_cast<std::uint8_t>((startClass & 32) | start);
    }

private:
    static std::uint64_t Bits(double value) {
        std::uint64_t bits;
        __builtin_memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static std::size_t Hash(std::uint64_t bits) { return Mix(bits); }

    void Grow() {
        std::vector<std::int32_t> slots(m_slots.size() * 2, -1);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            std::size_t slot = Hash(Bits(m_entries[i].heading)) & mask;
            while (slots[slot] >= 0) {
                slot = (slot + 1) & mask;
            }
            slots[slot] = static_cast<std::int32_t>(i);
        }
        m_slots.swap(slots);
    }

    double m_angle;
    std::vector<Entry> m_entries;
    std::vector<Deltas> m_deltas;
    std::vector<std::int32_t> m_slots;   // entry index or -1
    std::uint32_t m_changes[2][2] = {};  // [axis][negative]: binades where a delta changes
};

// The effect of one expansion, relative to its start; see the comment at the top.
struct Effect {
    std::int32_t tx = 0, ty = 0;
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::int32_t lastX = 0, lastY = 0;  // end of the last step
    std::uint32_t maskX = kAllBinades, maskY = kAllBinades;
    std::int32_t endHeading = -1;
    bool valid = true;  // false when an offset leaves the 32-bit range: never applicable
    bool hasStep = false;
};

// Effects by symbol, depth, heading and start class, in an open-addressed table that grows up
// to kMaxEffects entries and then takes no more.
class EffectMemo {
public:
    static std::uint64_t Key(int symbol, std::int32_t depth, std::int32_t heading,
                             std::uint8_t classX, std::uint8_t classY) {
        return (std::uint64_t{1} << 63) | (static_cast<std::uint64_t>(heading) << 24) |
               (static_cast<std::uint64_t>(depth) << 14) |
               (static_cast<std::uint64_t>(symbol) << 12) |
               (static_cast<std::uint64_t>(classX) << 6) | classY;
    }

    bool Find(std::uint64_t key, Effect& effect) const {
        if (m_keys.empty()) {
            return false;
        }
        const std::size_t mask = m_keys.size() - 1;
        for (std::size_t slot = Hash(key) & mask; m_keys[slot] != 0; slot = (slot + 1) & mask) {
            if (m_keys[slot] == key) {
                effect = m_values[slot];
                return true;
            }
        }
        return false;
    }

    bool Full() const { return m_size >= kMaxEffects; }

    void Insert(std::uint64_t key, const Effect& effect) {
        if (Full()) {
            return;
        }
        if ((m_size + 1) * 2 > m_keys.size()) {
            Grow();
        }
        const std::size_t mask = m_keys.size() - 1;
        std::size_t slot = Hash(key) & mask;
        while (m_keys[slot] != 0 && m_keys[slot] != key) {
            slot = (slot + 1) & mask;
        }
        if (m_keys[slot] == 0) {
            ++m_size;
        }
        m_keys[slot] = key;
        m_values[slot] = effect;
    }

    std::size_t Size() const { return m_size; }

    void Clear() {
        std::fill(m_keys.begin(), m_keys.end(), 0);
        m_size = 0;
    }

private:
    static std::size_t Hash(std::uint64_t key) { return Mix(key); }

    void Grow() {
        std::vector<std::uint64_t> keys(m_keys.empty() ? 1024 : m_keys.size() * 2, 0);
        std::vector<Effect> values(keys.size());
        const std::size_t mask = keys.size() - 1;
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == 0) {
                continue;
            }
            std::size_t slot = Hash(m_keys[i]) & mask;
            while (keys[slot] != 0) {
                slot = (slot + 1) & mask;
            }
            keys[slot] = m_keys[i];
            values[slot] = m_values[i];
        }
        m_keys.swap(keys);
        m_values.swap(values);
    }

    std::vector<std::uint64_t> m_keys;  // 0 = empty
    std::vector<Effect> m_values;
    std::size_t m_size = 0;
};

// Inclusive logical bounds of what the device can show.
struct ClipBox {
    std::int64_t minX, maxX, minY, maxY;

    bool Outside(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1) const {
        return x1 < minX || x0 > maxX || y1 < minY || y0 > maxY;
    }
};

constexpr ClipBox kNothingVisible{
    std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
    std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};

// Whether [low - 1, high + 1] lies in the run of binades of the mask around the start's class.
bool InsideRun(std::uint8_t startClass, std::uint32_t mask, std::int64_t low, std::int64_t high) {
    const int binade = startClass & 31;
    // The run of set bits around the start's binade: bounded by the nearest clear bit below
    // and the nearest clear bit above.
    const std::uint32_t clearBelow = ~mask & ((1u << binade) - 1u);
    const std::uint32_t clearAbove = ~mask & kAllBinades & ~((2u << binade) - 1u);
    const int lo = clearBelow == 0 ? 0 : 32 - __builtin_clz(clearBelow);
    const int hi = clearAbove == 0 ? kBinades - 1 : __builtin_ctz(clearAbove) - 1;
    std::int64_t runLow = std::int64_t{1} << lo;
    std::int64_t runHigh = (std::int64_t{2} << hi) - 1;
    if (startClass & 32) {
        const std::int64_t negatedLow = -runHigh;
        runHigh = -runLow;
        runLow = negatedLow;
    }
    return low - 1 >= runLow && high + 1 <= runHigh;
}

// Sends segments through the device context's virtual calls, with the record holding the
// turtle's state at each call as the plain interpreter's would.
template <bool Clipped>
struct VirtualSink {
    static constexpr bool kClipped = Clipped;
    CLSystem& picture;
    CDC& dc;

    void Segment(std::int32_t x0, std::int32_t y0, double heading, std::int32_t x1,
                 std::int32_t y1) {
        picture.m_x0 = x0;
        picture.m_y0 = y0;
        picture.m_startAngle = heading;
        dc.MoveTo(x0, y0);
        picture.m_x0 = x1;
        picture.m_y0 = y1;
        dc.LineTo(x1, y1);
    }
};

// Maps and rasterises straight into a raster target behind a plain CDC: the same LPtoDP and
// the same line rasteriser as CDC::LineTo would use, called without the virtual round trips,
// and each shared end point mapped once.
struct RasterSink {
    static constexpr bool kClipped = true;
    CDC& dc;
    CRasterTarget& target;
    CPoint previousLogical{0, 0};
    CPoint previousDevice{0, 0};
    bool hasPrevious = false;

    void Segment(std::int32_t x0, std::int32_t y0, double, std::int32_t x1, std::int32_t y1) {
        const CPoint from{x0, y0};
        const CPoint to{x1, y1};
        const CPoint a = hasPrevious && previousLogical == from ? previousDevice : dc.LPtoDP(from);
        const CPoint b = dc.LPtoDP(to);
        target.CRasterTarget::DrawLine(a, b);
        previousLogical = to;
        previousDevice = b;
        hasPrevious = true;
    }
};

// One operation of a compiled expansion (see TurtleRun::RunLeaf).
struct LeafOp {
    enum Kind : std::int32_t { Step, Push, Pop } kind;
    std::int32_t heading;  // the heading of a step, or after a ']'
    double headingValue;
    double c;
    double s;
};
struct LeafRule {
    std::size_t first;
    std::size_t count;
    std::size_t steps;
    std::int32_t endHeading;
};

// The tables of the draw: headings, effects and compiled expansions. They depend on nothing but
// the three rules and the turn angle, so they are kept from one draw to the next while those
// stay the same (a repaint after a move, a zoom or a change of depth finds them ready), and
// rebuilt when they change or when a table has grown past half its bound. Every table is
// bounded, so memory does not grow with the number of segments.
struct DrawCache {
    std::string rules[3];
    double angle = 0.0;
    bool valid = false;
    bool inUse = false;
    HeadingTable headings;
    EffectMemo memo;
    std::vector<LeafOp> leafOps;
    std::vector<LeafRule> leafRules;

    static std::uint64_t Bits(double value) {
        std::uint64_t bits;
        __builtin_memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    // Makes the tables those of the picture's rules and angle.
    void Prepare(const CLSystem& picture) {
        const CString* current[3] = {&picture.m_fString, &picture.m_xString, &picture.m_yString};
        bool same = valid && Bits(angle) == Bits(picture.m_angle);
        for (int i = 0; i < 3 && same; ++i) {
            same = rules[i] == current[i]->Bytes();
        }
        // A full store of compiled expansions only stops compiling; the other two tables are
        // rebuilt when they pass half their bound, so that a new view finds room.
        if (same && headings.Size() <= kMaxHeadings / 2 && memo.Size() <= kMaxEffects / 2) {
            return;
        }
        for (int i = 0; i < 3; ++i) {
            rules[i] = current[i]->Bytes();
        }
        angle = picture.m_angle;
        headings.Reset(angle);
        memo.Clear();
        leafOps.clear();
        leafRules.clear();
        valid = true;
    }
};

thread_local DrawCache g_cache;

class TurtleRun {
public:
    TurtleRun(CLSystem& picture, CDC& dc, DrawCache& cache)
        : m_picture(picture),
          m_dc(dc),
          m_headings(cache.headings),
          m_memo(cache.memo),
          m_leafOps(cache.leafOps),
          m_leafRules(cache.leafRules) {
        m_rules[0] = &picture.m_fString;
        m_rules[1] = &picture.m_xString;
        m_rules[2] = &picture.m_yString;
    }

    void Run(const CString& s, std::int32_t depth) {
        m_x = m_picture.m_x0;
        m_y = m_picture.m_y0;
        m_heading = m_picture.m_startAngle;
        m_headingIndex = m_headings.Find(m_heading);
        m_stats = DrawStatistics{};

        CRasterTarget* raster = nullptr;
        bool plainDC = typeid(m_dc) == typeid(CDC);
        if (plainDC && m_dc.GetTarget() && typeid(*m_dc.GetTarget()) == typeid(CRasterTarget)) {
            raster = static_cast<CRasterTarget*>(m_dc.GetTarget());
        }
        CRect box;
        const int region = m_dc.GetClipBox(&box);
        if (region == SIMPLEREGION) {
            // An empty box (left above right) means that no logical point reaches the device.
            m_box = box.left > box.right || box.top > box.bottom
                        ? kNothingVisible
                        : ClipBox{box.left, box.right, box.top, box.bottom};
            m_clipped = true;
        } else if (plainDC && region == CLIP_ERROR) {
            // A plain device context with no valid mapping draws nothing at all.
            m_box = kNothingVisible;
            m_clipped = true;
            raster = nullptr;
        }
        PrepareBalance();
        m_stats.clipped = m_clipped;

        if (raster && m_clipped && m_dc.HasValidMapping()) {
            RasterSink sink{m_dc, *raster};
            Loop(sink, s, depth);
            if (m_anyStep) {
                m_dc.MoveTo(m_lastX, m_lastY);  // where LineTo would have left it
            }
        } else if (m_clipped) {
            VirtualSink<true> sink{m_picture, m_dc};
            Loop(sink, s, depth);
            if (m_pendingEnd) {
                m_dc.MoveTo(m_lastX, m_lastY);
            }
        } else {
            VirtualSink<false> sink{m_picture, m_dc};
            Loop(sink, s, depth);
        }
        m_picture.m_x0 = m_x;
        m_picture.m_y0 = m_y;
        m_picture.m_startAngle = m_heading;
        m_stats.effectsMemoised = m_memo.Size();
        m_stats.headingsCached = m_headings.Size();
        m_stats.compiledOperations = m_leafOps.size();
        g_lastDraw = m_stats;
    }

private:
    // `count` frames of one run: the same string and position at the depths depth,
    // depth - 1, ..., depth - count + 1, the last the newest. A rule such as F -> "F+" at depth
    // d leaves d frames that differ only in their depth; one frame per frame took memory in
    // proportion to the depth (gigabytes at depth 10^8, until the allocation failed).
    struct Frame {
        const unsigned char* text;
        std::size_t position;
        std::size_t size;
        std::int32_t depth;
        std::int64_t count;
    };
    struct Saved {
        std::int64_t x, y;
        std::int32_t heading;
    };

    // The turtle's state while a run is in progress, kept in locals of the loop (the device's
    // virtual calls would otherwise force every member back to memory) and handed to the
    // helpers by reference.
    struct Turtle {
        std::int32_t x;
        std::int32_t y;
        double heading;
        std::int32_t headingIndex;  // in m_headings, or -1 when the table is full
    };

    template <class Sink>
    void Loop(Sink& sink, const CString& s, std::int32_t startDepth) {
        Turtle t{m_x, m_y, m_heading, m_headingIndex};
        const double angle = m_picture.m_angle;
        std::vector<Frame> frames;
        frames.reserve(64);
        // The string being read, outside the frame stack.
        const unsigned char* text = Text(s);
        std::size_t position = 0;
        std::size_t size = s.Size();
        std::int32_t depth = startDepth;
        for (;;) {
            if (position >= size) {
                if (frames.empty()) {
                    break;
                }
                Frame& parent = frames.back();
                text = parent.text;
                position = parent.position;
                size = parent.size;
                depth = static_cast<std::int32_t>(parent.depth - parent.count + 1);
                if (--parent.count == 0) {
                    frames.pop_back();
                }
                continue;
            }
            const unsigned char command = text[position++];
            int symbol;
            switch (command) {
                case 'F':
                    if (depth <= 0) {
                        ++m_stats.symbolsVisited;
                        Step(sink, t);
                        continue;
                    }
                    symbol = 0;
                    break;
                case 'X':
                    if (depth <= 0) {
                        continue;
                    }
                    symbol = 1;
                    break;
                case 'Y':
                    if (depth <= 0) {
                        continue;
                    }
                    symbol = 2;
                    break;
                case '+':
                    t.heading = t.heading - angle;
                    t.headingIndex = t.headingIndex >= 0 ? m_headings.Plus(t.headingIndex)
                                                         : m_headings.Find(t.heading);
                    continue;
                case '-':
                    t.heading = angle + t.heading;
                    t.headingIndex = t.headingIndex >= 0 ? m_headings.Minus(t.headingIndex)
                                                         : m_headings.Find(t.heading);
                    continue;
                case '[':
                    KeepSavedStatesBounded();
                    m_picture.m_branchStack.emplace_back(t.x, t.y, t.heading);
                    m_savedHeadings.push_back(t.headingIndex);
                    continue;
                case ']':
                    Pop(t);
                    continue;
                default:
                    continue;
            }
            const CString& rule = *m_rules[symbol];
            if (rule.IsEmpty()) {
                continue;
            }
            ++m_stats.symbolsVisited;
            bool straddles = false;
            if constexpr (Sink::kClipped) {
                const SkipResult result = TrySkip(symbol, depth, t);
                if (result == SkipResult::Applied) {
                    continue;
                }
                straddles = result == SkipResult::Straddles;
            }
            if (m_selfRule[symbol]) {
                // F -> "F" (or X -> "X"): the symbol at any depth acts as at depth 0.
                if (symbol == 0) {
                    ++m_stats.symbolsVisited;
                    Step(sink, t);
                }
                continue;
            }
            // An expansion across the edge of the clip box is descended, so that its parts
            // outside can be skipped; one that is wholly visible is replayed.
            // With a clip box, deep expansions are rarely seen whole: compiling them would cost
            // a first draw more than it saves.
            constexpr std::int32_t kCompiledDepth = Sink::kClipped ? 4 : kLeafDepths;
            if (depth <= kCompiledDepth && (!straddles || depth == 1) && t.headingIndex >= 0 &&
                RunLeaf(sink, symbol, depth, t)) {
                continue;
            }
            // A replacement that is the last byte of its string replaces it: the parent has
            // nothing left to do, so a chain such as F -> "F" needs one frame at any depth.
            if (position < size) {
                if (!frames.empty() && frames.back().text == text &&
                    frames.back().position == position && frames.back().size == size &&
                    frames.back().depth - frames.back().count == depth) {
                    ++frames.back().count;
                } else {
                    frames.push_back({text, position, size, depth, 1});
                }
            }
            text = Text(rule);
            position = 0;
            size = rule.Size();
            depth = depth - 1;
        }
        m_x = t.x;
        m_y = t.y;
        m_heading = t.heading;
        m_headingIndex = t.headingIndex;
    }

    template <class Sink>
    void Step(Sink& sink, Turtle& t) {
        if constexpr (!Sink::kClipped) {
            ++m_stats.segmentsSent;
        }
        if (t.headingIndex >= 0) {
            StepWith(sink, t, m_headings[t.headingIndex].c, m_headings[t.headingIndex].s);
        } else {
            const double q = 180.0 / t.heading;
            const double a = kPi / q;
            StepWith(sink, t, std::cos(a) * kStepLength, std::sin(a) * kStepLength);
        }
    }

    template <class Sink>
    void StepWith(Sink& sink, Turtle& t, double c, double s) {
        const std::int32_t x = StepCoordinate(c + static_cast<double>(t.x), t.x);
        const std::int32_t y = StepCoordinate(s + static_cast<double>(t.y), t.y);
        if constexpr (!Sink::kClipped) {
            sink.Segment(t.x, t.y, t.heading, x, y);
        } else {
            if (!m_box.Outside(std::min(t.x, x), std::max(t.x, x), std::min(t.y, y),
                               std::max(t.y, y))) {
                sink.Segment(t.x, t.y, t.heading, x, y);
                ++m_stats.segmentsSent;
                m_pendingEnd = false;
            } else {
                m_pendingEnd = true;
            }
            m_anyStep = true;
            m_lastX = x;
            m_lastY = y;
        }
        t.x = x;
        t.y = y;
    }

    template <class Sink>
    bool RunLeaf(Sink& sink, int symbol, std::int32_t depth, Turtle& t) {
        std::int32_t index = m_headings[t.headingIndex].leaf[symbol][depth - 1];
        if (index == kNotCompiled) {
            index = CompileLeaf(symbol, depth, t.headingIndex);
            m_headings[t.headingIndex].leaf[symbol][depth - 1] = index;
        }
        if (index < 0) {
            return false;
        }
        const LeafRule& rule = m_leafRules[static_cast<std::size_t>(index)];
        m_stats.symbolsVisited += rule.steps;
        if constexpr (!Sink::kClipped) {
            m_stats.segmentsSent += rule.steps;
        }
        const LeafOp* op = m_leafOps.data() + rule.first;
        const LeafOp* end = op + rule.count;
        for (; op != end; ++op) {
            if (op->kind == LeafOp::Step) {
                t.headingIndex = op->heading;
                t.heading = op->headingValue;
                StepWith(sink, t, op->c, op->s);
            } else if (op->kind == LeafOp::Push) {
                m_leafStack.push_back({t.x, t.y});
            } else {
                t.x = m_leafStack.back().x;
                t.y = m_leafStack.back().y;
                m_leafStack.pop_back();
                t.headingIndex = op->heading;
                t.heading = op->headingValue;
            }
        }
        t.headingIndex = rule.endHeading;
        t.heading = m_headings[rule.endHeading].heading;
        return true;
    }

    std::int32_t CompileLeaf(int symbol, std::int32_t depth, std::int32_t heading) {
        if (!m_balanced[symbol][depth] || m_leafOps.size() + kMaxLeafLength > kMaxLeafOps) {
            return kCannotCompile;
        }
        const std::size_t first = m_leafOps.size();
        m_compileStack.clear();
        std::int32_t current = heading;
        if (!Flatten(symbol, depth, current, first)) {
            m_leafOps.resize(first);
            return kCannotCompile;
        }
        std::size_t steps = 0;
        for (std::size_t i = first; i < m_leafOps.size(); ++i) {
            steps += m_leafOps[i].kind == LeafOp::Step ? 1 : 0;
        }
        m_leafRules.push_back({first, m_leafOps.size() - first, steps, current});
        return static_cast<std::int32_t>(m_leafRules.size() - 1);
    }

    // Appends the operations of the symbol expanded at depth; false when they would be too many
    // or the heading table is full.
    bool Flatten(int symbol, std::int32_t depth, std::int32_t& current, std::size_t first) {
        const CString& rule = *m_rules[symbol];
        for (std::size_t i = 0; i < rule.Size(); ++i) {
            if (m_leafOps.size() - first >= kMaxLeafLength) {
                return false;
            }
            const unsigned char command = rule[i];
            const int child = SymbolOf(command);
            if (child >= 0 && depth > 1) {
                if (!m_rules[child]->IsEmpty() && !Flatten(child, depth - 1, current, first)) {
                    return false;
                }
                continue;
            }
            switch (command) {
                case 'F':
                    m_leafOps.push_back({LeafOp::Step, current, m_headings[current].heading,
                                         m_headings[current].c, m_headings[current].s});
                    break;
                case '+':
                    current = m_headings.Plus(current);
                    break;
                case '-':
                    current = m_headings.Minus(current);
                    break;
                case '[':
                    m_compileStack.push_back(current);
                    m_leafOps.push_back({LeafOp::Push, current, 0.0, 0.0, 0.0});
                    break;
                case ']':
                    current = m_compileStack.back();
                    m_compileStack.pop_back();
                    m_leafOps.push_back(
                        {LeafOp::Pop, current, m_headings[current].heading, 0.0, 0.0});
                    break;
                default:
                    break;
            }
            if (current < 0) {
                return false;
            }
        }
        return true;
    }

    // As CLSystem::PushState: the newest kKeptBranchStates saved states are always kept. The
    // saved heading indices belong to the newest states (older ones were saved before this run).
    void KeepSavedStatesBounded() {
        auto& stack = m_picture.m_branchStack;
        constexpr std::size_t kKept = CLSystem::kKeptBranchStates;
        if (stack.size() < 2 * kKept) {
            return;
        }
        const std::size_t dropped = stack.size() - kKept;
        const std::size_t savedBefore = stack.size() - m_savedHeadings.size();
        stack.erase(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(dropped));
        if (dropped > savedBefore) {
            m_savedHeadings.erase(
                m_savedHeadings.begin(),
                m_savedHeadings.begin() + static_cast<std::ptrdiff_t>(dropped - savedBefore));
        }
    }

    void Pop(Turtle& t) {
        auto& stack = m_picture.m_branchStack;
        if (stack.empty()) {
            return;  // a ']' with no saved state does nothing
        }
        t.x = stack.back().m_x;
        t.y = stack.back().m_y;
        t.heading = stack.back().m_heading;
        stack.pop_back();
        if (!m_savedHeadings.empty()) {
            t.headingIndex = m_savedHeadings.back();
            m_savedHeadings.pop_back();
        } else {
            t.headingIndex = m_headings.Find(t.heading);  // a state saved before this run
        }
    }

    static const unsigned char* Text(const CString& s) {
        return reinterpret_cast<const unsigned char*>(s.Data());
    }

    static int SymbolOf(unsigned char command) {
        switch (command) {
            case 'F':
                return 0;
            case 'X':
                return 1;
            case 'Y':
                return 2;
            default:
                return -1;
        }
    }

    // m_balanced[symbol][depth]: the expansion's rule string and those of every expansion below
    // it balance their brackets by themselves.
    void PrepareBalance() {
        bool* stringBalanced = m_stringBalanced;
        bool uses[3][3] = {};
        for (int symbol = 0; symbol < 3; ++symbol) {
            const CString& rule = *m_rules[symbol];
            long level = 0;
            bool ok = true;
            for (std::size_t i = 0; i < rule.Size(); ++i) {
                const unsigned char command = rule[i];
                if (command == '[') {
                    ++level;
                } else if (command == ']') {
                    ok = ok && level > 0;
                    --level;
                } else if (int child = SymbolOf(command); child >= 0) {
                    uses[symbol][child] = true;
                }
            }
            stringBalanced[symbol] = ok && level == 0;
            m_selfRule[symbol] = rule.Size() == 1 && SymbolOf(rule[0]) == symbol;
        }
        for (int symbol = 0; symbol < 3; ++symbol) {
            m_balanced[symbol][0] = true;
            m_balanced[symbol][1] = stringBalanced[symbol];
        }
        for (int depth = 2; depth <= kMaxSkipDepth; ++depth) {
            for (int symbol = 0; symbol < 3; ++symbol) {
                bool ok = stringBalanced[symbol];
                for (int child = 0; child < 3 && ok; ++child) {
                    if (uses[symbol][child] && !m_rules[child]->IsEmpty()) {
                        ok = m_balanced[child][depth - 1];
                    }
                }
                m_balanced[symbol][depth] = ok;
            }
        }
    }

    enum class SkipResult { Applied, Straddles, Descend };

    SkipResult TrySkip(int symbol, std::int32_t depth, Turtle& t) {
        if (depth > kMaxSkipDepth || !m_balanced[symbol][depth] || t.headingIndex < 0) {
            return SkipResult::Descend;
        }
        const std::uint8_t classX = ClassOf(t.x);
        const std::uint8_t classY = ClassOf(t.y);
        if (classX == kNoClass || classY == kNoClass) {
            return SkipResult::Descend;
        }
        Effect effect;
        if (!GetEffect(symbol, depth, t.headingIndex, classX, classY, effect) || !effect.valid) {
            return SkipResult::Descend;
        }
        const std::int64_t minX = std::int64_t{t.x} + effect.minX;
        const std::int64_t maxX = std::int64_t{t.x} + effect.maxX;
        const std::int64_t minY = std::int64_t{t.y} + effect.minY;
        const std::int64_t maxY = std::int64_t{t.y} + effect.maxY;
        if (!m_box.Outside(minX, maxX, minY, maxY)) {
            const bool inside = minX >= m_box.minX && maxX <= m_box.maxX && minY >= m_box.minY &&
                                maxY <= m_box.maxY;
            return inside ? SkipResult::Descend : SkipResult::Straddles;
        }
        if (!InsideRun(classX, effect.maskX, minX, maxX) ||
            !InsideRun(classY, effect.maskY, minY, maxY)) {
            return SkipResult::Straddles;  // across binades: its parts may still be skipped
        }
        if (effect.hasStep) {
            m_anyStep = true;
            m_pendingEnd = true;
            m_lastX = t.x + effect.lastX;
            m_lastY = t.y + effect.lastY;
        }
        t.x += effect.tx;
        t.y += effect.ty;
        t.headingIndex = effect.endHeading;
        t.heading = m_headings[t.headingIndex].heading;
        ++m_stats.expansionsSkipped;
        return SkipResult::Applied;
    }

    // The effect of the symbol expanded at depth (its rule read at depth - 1) from the heading
    // and start classes given; false when a table is full.
    bool GetEffect(int symbol, std::int32_t depth, std::int32_t heading, std::uint8_t classX,
                   std::uint8_t classY, Effect& out) {
        // Effects are kept per zone of binades rather than per binade: every step below moves
        // the same in all binades of the start's zone, so the effect is the same from any of
        // them. An effect is stored under the zones as they stand after it was computed (its
        // own steps' deltas taken), and zones only split later, so a zone found by a lookup
        // lies within the one the effect was computed for.
        if (m_memo.Find(EffectMemo::Key(symbol, depth, heading, m_headings.ZoneOf(0, classX),
                                        m_headings.ZoneOf(1, classY)),
                        out)) {
            return true;
        }
        if (m_memo.Full()) {
            return false;
        }
        const bool negativeX = (classX & 32) != 0;
        const bool negativeY = (classY & 32) != 0;
        const int binadeX = classX & 31;
        const int binadeY = classY & 31;
        const CString& rule = *m_rules[symbol];
        const std::int32_t childDepth = depth - 1;
        const std::size_t base = m_effectStack.size();

        std::int64_t tx = 0, ty = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
        std::int64_t lastX = 0, lastY = 0;
        std::uint32_t maskX = kAllBinades, maskY = kAllBinades;
        bool hasStep = false;
        bool valid = true;
        std::int32_t current = heading;
        auto include = [&](std::int64_t px, std::int64_t py) {
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            minY = std::min(minY, py);
            maxY = std::max(maxY, py);
        };
        for (std::size_t i = 0; i < rule.Size() && valid; ++i) {
            const unsigned char command = rule[i];
            int child = -1;
            switch (command) {
                case 'F':
                    if (childDepth <= 0) {
                        const HeadingTable::Deltas& d = m_headings.DeltasOf(current);
                        const std::int16_t dx = d.delta[0][negativeX][binadeX];
                        const std::int16_t dy = d.delta[1][negativeY][binadeY];
                        maskX &= d.same[0][negativeX][binadeX];
                        maskY &= d.same[1][negativeY][binadeY];
                        tx += dx;
                        ty += dy;
                        include(tx, ty);
                        lastX = tx;
                        lastY = ty;
                        hasStep = true;
                    } else {
                        child = 0;
                    }
                    break;
                case 'X':
                    child = childDepth > 0 ? 1 : -1;
                    break;
                case 'Y':
                    child = childDepth > 0 ? 2 : -1;
                    break;
                case '+':
                    current = m_headings.Plus(current);
                    break;
                case '-':
                    current = m_headings.Minus(current);
                    break;
                case '[':
                    m_effectStack.push_back({tx, ty, current});
                    break;
                case ']':
                    if (m_effectStack.size() == base) {
                        valid = false;  // cannot happen for a balanced rule; kept safe
                        break;
                    }
                    tx = m_effectStack.back().x;
                    ty = m_effectStack.back().y;
                    current = m_effectStack.back().heading;
                    m_effectStack.pop_back();
                    break;
                default:
                    break;
            }
            if (current < 0) {
                m_effectStack.resize(base);
                return false;  // the heading table is full
            }
            if (child >= 0 && !m_rules[child]->IsEmpty()) {
                Effect inner;
                if (!GetEffect(child, childDepth, current, classX, classY, inner)) {
                    m_effectStack.resize(base);
                    return false;
                }
                if (!inner.valid) {
                    valid = false;
                    break;
                }
                include(tx + inner.minX, ty + inner.minY);
                include(tx + inner.maxX, ty + inner.maxY);
                if (inner.hasStep) {
                    lastX = tx + inner.lastX;
                    lastY = ty + inner.lastY;
                    hasStep = true;
                }
                tx += inner.tx;
                ty += inner.ty;
                maskX &= inner.maskX;
                maskY &= inner.maskY;
                current = inner.endHeading;
            }
            constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
            if (minX < -kLimit || maxX > kLimit || minY < -kLimit || maxY > kLimit) {
                valid = false;
            }
        }
        m_effectStack.resize(base);

        Effect effect;
        effect.valid = valid;
        if (valid) {
            // Every translation and last step lies inside the bounding box, so all fit.
            effect.tx = static_cast<std::int32_t>(tx);
            effect.ty = static_cast<std::int32_t>(ty);
            effect.minX = static_cast<std::int32_t>(minX);
            effect.maxX = static_cast<std::int32_t>(maxX);
            effect.minY = static_cast<std::int32_t>(minY);
            effect.maxY = static_cast<std::int32_t>(maxY);
            effect.lastX = static_cast<std::int32_t>(lastX);
            effect.lastY = static_cast<std::int32_t>(lastY);
            effect.maskX = maskX;
            effect.maskY = maskY;
            effect.endHeading = current;
            effect.hasStep = hasStep;
        }
        m_memo.Insert(EffectMemo::Key(symbol, depth, heading, m_headings.ZoneOf(0, classX),
                                      m_headings.ZoneOf(1, classY)),
                      effect);
        out = effect;
        return true;
    }

    CLSystem& m_picture;
    CDC& m_dc;
    const CString* m_rules[3];
    HeadingTable& m_headings;
    EffectMemo& m_memo;
    std::vector<std::int32_t> m_savedHeadings;  // heading indices beside m_branchStack
    std::vector<Saved> m_effectStack;
    bool m_balanced[3][kMaxSkipDepth + 1] = {};
    bool m_stringBalanced[3] = {};
    bool m_selfRule[3] = {};  // the rule is the symbol's own letter alone
    std::vector<LeafOp>& m_leafOps;
    std::vector<LeafRule>& m_leafRules;
    std::vector<std::int32_t> m_compileStack;
    // Positions saved by the '[' of a compiled expansion. Its brackets balance inside it, so
    // every ']' there takes back what a '[' there saved, and the record's stack is left as
    // it was: only the order of the work differs, not a segment or the final state.
    struct Position {
        std::int32_t x, y;
    };
    std::vector<Position> m_leafStack;
    ClipBox m_box{0, 0, 0, 0};
    bool m_clipped = false;

    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    double m_heading = 0.0;
    std::int32_t m_headingIndex = -1;
    bool m_anyStep = false;
    bool m_pendingEnd = false;  // the last step's segment was not sent
    std::int32_t m_lastX = 0;
    std::int32_t m_lastY = 0;
    DrawStatistics m_stats;
};

}  // namespace

const DrawStatistics& LastDrawStatistics() {
    return g_lastDraw;
}

void ForgetDrawTables() {
    if (!g_cache.inUse) {
        g_cache.valid = false;
        g_cache.Prepare(CLSystem{});
        g_cache.valid = false;
    }
}

namespace zorvik::engine {

void RunTurtle(CLSystem& picture, const CString& s, std::int32_t depth, CDC& dc) {
    // A draw started from inside another (a device that draws while it is drawn on) gets
    // tables of its own.
    if (g_cache.inUse) {
        DrawCache own;
        own.Prepare(picture);
        TurtleRun(picture, dc, own).Run(s, depth);
        return;
    }
    g_cache.Prepare(picture);
    g_cache.inUse = true;
    struct Release {
        ~Release() { g_cache.inUse = false; }
    } release;
    TurtleRun(picture, dc, g_cache).Run(s, depth);
}

}  // namespace zorvik::engine
