/*
 * Expands an L-system with each generation held whole in memory as a list of symbols, then walks
 * the last one with a turtle whose position is an exact GMP integer. Rewrite turns the definition
 * into a Grammar, cuts the axiom with Symbols and replaces symbols through Choose, level by level;
 * RewritePlainly joins the result as text and ExpandPlainly draws it. Each symbol carries an id
 * hashed from the seed and its ancestry, and random rules are picked from that id alone. Once a
 * rewritten generation outgrows maxSymbols, both stop without a word.
 */
#include "PlainTextExpander.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace zorvik::testing {

using zorvik::engine::Dialect;
using zorvik::engine::RuleDefinition;
using zorvik::engine::SystemDefinition;

namespace {

// Scrambles 64 bits with shifts and multiplications modulo 2^64. It keeps no state, so one seed
// gives the same ids, and with them the same random choices, on every run.
std::uint64_t Mix(std::uint64_t x) {
    std::uint64_t z = x + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

char32_t Up(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - 32 : c;
}

bool TakesArgument(char32_t c) {
    return c == U'\\' || c == U'/' || c == U'@' || c == U'C' || c == U'<' || c == U'>';
}

// A word cut into its symbols: one character each, and in `fractint` a command with its
// argument ("C12", "@IQ3").
std::vector<std::u32string> Symbols(const std::u32string& text, bool fractint,
                                    const std::u32string& extra) {
    std::vector<std::u32string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Outside `fractint` the typographic minus U+2212 becomes '-', so that it matches rules
        // and turns the turtle as the ASCII one does.
        const char32_t c = fractint ? Up(text[i]) : (text[i] == U'\u2212' ? U'-' : text[i]);
        std::u32string symbol(1, c);
        // A letter declared as a draw or move symbol stands alone and takes no argument, even if
        // it is one of the commands.
        if (fractint && TakesArgument(c) && extra.find(c) == std::u32string::npos) {
            std::size_t j = i + 1;
            if (c == U'@') {
                while (j < text.size() && j < i + 3 &&
                       (Up(text[j]) == U'I' || Up(text[j]) == U'Q')) {
                    symbol += Up(text[j++]);
                }
            }
            while (j < text.size() && ((text[j] >= U'0' && text[j] <= U'9') || text[j] == U'.')) {
                symbol += text[j++];
            }
            // The loop's own ++i then lands on the first character after the argument: for "C12"
            // at 0, j stops at 3 and i is set to 2.
            i = j - 1;
        }
        out.push_back(symbol);
    }
    return out;
}

// A probability of -1 means none was given; Choose reads the field only where a symbol has several
// free rules.
struct Rule {
    bool hasLeft = false, hasRight = false;
    std::u32string left, right;
    std::vector<std::u32string> successor;
    double probability = -1.0;
};

// Both maps are keyed by the symbol's whole text while a rule's predecessor is one character, so
// in `fractint` a rule for C applies to a bare "C" but not to "C12".
struct Grammar {
    bool fractint = false;
    std::map<std::u32string, std::vector<Rule>> contextRules;
    std::map<std::u32string, std::vector<Rule>> freeRules;
    std::u32string ignore;
    std::u32string extra;  // draw: and move: symbols
};

Grammar MakeGrammar(const SystemDefinition& s) {
    Grammar g;
    g.fractint = s.dialect == Dialect::Fractint;
    // extra has to be complete before the rules are read, because Symbols consults it when it cuts
    // each successor.
    for (char32_t c : s.drawSymbols)
        g.extra += g.fractint ? Up(c) : c;
    for (char32_t c : s.moveSymbols)
        g.extra += g.fractint ? Up(c) : c;
    for (char32_t c : s.ignoreSymbols)
        g.ignore += c;
    for (const RuleDefinition& r : s.rules) {
        Rule rule;
        const std::u32string p(1, g.fractint ? Up(r.predecessor) : r.predecessor);
        // A context of '*' counts as no context, so a rule with nothing else lands among the free
        // rules.
        rule.hasLeft = r.leftContext && *r.leftContext != U'*';
        rule.hasRight = r.rightContext && *r.rightContext != U'*';
        if (rule.hasLeft)
            rule.left = std::u32string(1, *r.leftContext);
        if (rule.hasRight)
            rule.right = std::u32string(1, *r.rightContext);
        rule.successor = Symbols(r.successor, g.fractint, g.extra);
        rule.probability = r.probability.value_or(-1.0);
        if (rule.hasLeft || rule.hasRight) {
            g.contextRules[p].push_back(rule);
        } else if (g.fractint && !g.freeRules[p].empty()) {
            // In `fractint` further free rules for a letter extend the first one: F=F+ followed by
            // F=G acts as F=F+G. That leaves one free rule per letter, so no random choice arises
            // in this dialect.
            auto& joined = g.freeRules[p].front().successor;
            joined.insert(joined.end(), rule.successor.begin(), rule.successor.end());
        } else {
            g.freeRules[p].push_back(rule);
        }
    }
    return g;
}

bool IsOpen(const std::u32string& s) {
    return s == U"[";
}
bool IsClose(const std::u32string& s) {
    return s == U"]";
}

// The left neighbour for context: back over ignored symbols and '[', and over whole branches.
const std::u32string* LeftOf(const std::vector<std::u32string>& w, std::size_t i,
                             const Grammar& g) {
    // In "A[B]C" both B and C have A on their left: B steps over the '[', and C jumps back over
    // the whole branch.
    std::size_t j = i;
    while (j > 0) {
        --j;
        if ((w[j].size() == 1 && g.ignore.find(w[j][0]) != std::u32string::npos) || IsOpen(w[j])) {
            continue;
        }
        if (IsClose(w[j])) {
            int level = 1;
            // A ']' with no partner takes j down to 0, and the symbol then has no left neighbour.
            while (j > 0 && level > 0) {
                --j;
                if (IsClose(w[j]))
                    ++level;
                if (IsOpen(w[j]))
                    --level;
            }
            continue;
        }
        return &w[j];
    }
    return nullptr;
}

// Looks forward past ignored symbols and whole branches, but a ']' ends the search, since the
// symbol is then the last of its branch. In "A[B]C" the right neighbour of A is C and B has none.
const std::u32string* RightOf(const std::vector<std::u32string>& w, std::size_t i,
                              const Grammar& g) {
    for (std::size_t j = i + 1; j < w.size(); ++j) {
        if (w[j].size() == 1 && g.ignore.find(w[j][0]) != std::u32string::npos) {
            continue;
        }
        if (IsOpen(w[j])) {
            int level = 1;
            while (level > 0) {
                // A branch that is never closed reaches the end of the word, so nothing follows
                // it.
                if (++j >= w.size())
                    return nullptr;
                if (IsOpen(w[j]))
                    ++level;
                if (IsClose(w[j]))
                    --level;
            }
            continue;
        }
        if (IsClose(w[j]))
            return nullptr;
        return &w[j];
    }
    return nullptr;
}

// Returns the successor for symbol i, or null when no rule fits. Rules with a context go first, in
// the order they were written, and the first match wins; free rules are tried only after them. The
// neighbours come from the old generation w, so replacements made at this level don't affect each
// other.
const std::vector<std::u32string>* Choose(const std::vector<std::u32string>& w, std::size_t i,
                                          std::uint64_t id, const Grammar& g) {
    if (auto found = g.contextRules.find(w[i]); found != g.contextRules.end()) {
        for (const Rule& r : found->second) {
            const std::u32string* l = LeftOf(w, i, g);
            const std::u32string* rr = RightOf(w, i, g);
            if ((!r.hasLeft || (l && *l == r.left)) && (!r.hasRight || (rr && *rr == r.right))) {
                return &r.successor;
            }
        }
    }
    auto found = g.freeRules.find(w[i]);
    if (found == g.freeRules.end())
        return nullptr;
    const auto& rules = found->second;
    if (rules.size() == 1)
        return &rules[0].successor;
    double total = 0.0;
    for (const Rule& r : rules)
        total += r.probability;
    // The top 53 bits of the hash over 2^53 give u in [0, 1), exact in a double. The xor sets this
    // draw apart from the hashes that become the children's ids.
    const double u =
        static_cast<double>(Mix(id ^ 0x5851F42D4C957F2DULL) >> 11) / 9007199254740992.0;
    double running = 0.0;
    for (std::size_t k = 0; k < rules.size(); ++k) {
        running += rules[k].probability;
        // Dividing by total lets the weights sum to anything: with weights 1 and 3 and u = 0.3,
        // 0.25 isn't above u but 1.0 is, so the second rule is taken.
        if (running / total > u)
            return &rules[k].successor;
    }
    // Reached when no comparison held, as with weights that are all zero, where the quotient is
    // not a number.
    return &rules.back().successor;
}

bool Rewrite(const SystemDefinition& s, std::size_t maxSymbols, std::vector<std::u32string>& word) {
    const Grammar g = MakeGrammar(s);
    word = Symbols(s.axiom, g.fractint, g.extra);
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < word.size(); ++i)
        ids.push_back(Mix(Mix(s.seed) + i));
    // A depth of zero or less leaves the axiom as it is.
    for (std::int64_t level = 0; level < s.depth; ++level) {
        std::vector<std::u32string> next;
        std::vector<std::uint64_t> nextIds;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const auto* successor = Choose(word, i, ids[i], g);
            // A symbol without a rule is carried over unchanged, while an empty successor removes
            // its symbol.
            const std::vector<std::u32string> copy{word[i]};
            const auto& written = successor ? *successor : copy;
            for (std::size_t j = 0; j < written.size(); ++j) {
                next.push_back(written[j]);
                // A child's id depends only on its parent's id and its place in the successor. A
                // symbol that is merely copied gets a new id too, so it draws afresh at the next
                // level.
                nextIds.push_back(Mix(ids[i] + j + 1));
            }
            // Tested after each symbol's successor, so next can pass the limit by no more than one
            // successor before the work stops.
            if (next.size() > maxSymbols)
                return false;
        }
        word = std::move(next);
        ids = std::move(nextIds);
    }
    return true;
}

// The turtle has two headings: k counts whole turns of the system's angle and steers the main
// steps, so turning adds up no rounding error, while degrees steers only the second kind of step
// (D and M). x and y are in units of 2^-24 of the initial step.
struct Turtle {
    std::int64_t k = 0;
    bool half = false;
    bool swapped = false;
    double degrees = 0.0;
    double step = 1.0;
    int width = 1;
    int colour = 0;
    mpz_class x = 0, y = 0;
};

double Reduce(double d) {
    double r = std::fmod(d, 360.0);
    if (r < 0.0)
        r += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which has to become 0 to stay
    // in [0, 360).
    return r == 360.0 ? 0.0 : r;
}

// Reads the number that starts at from; a command written without one gets 0.
double Argument(const std::u32string& symbol, std::size_t from) {
    std::string digits;
    for (std::size_t i = from; i < symbol.size(); ++i)
        digits += static_cast<char>(symbol[i]);
    return digits.empty() ? 0.0 : std::strtod(digits.c_str(), nullptr);
}

// % keeps the sign of its left operand, hence the second one: -1 gives 15 and 16 gives 0.
int Wrap(long long c) {
    return static_cast<int>(((c % 16) + 16) % 16);
}

// `<n` and `>n`: ((c - 1 + n) mod 15) + 1 with a mod that is never negative.
int StepThroughFifteen(long long c, long long n) {
    // The result is in 1 to 15, never 0: 15 stepped by 1 gives 1, and 1 stepped by -1 gives 15.
    return static_cast<int>((((c - 1 + n) % 15) + 15) % 15 + 1);
}

}  // namespace

// An empty string means either that the limit was passed or that the word itself came out empty.
std::u32string RewritePlainly(const SystemDefinition& system, std::size_t maxSymbols) {
    std::vector<std::u32string> word;
    std::u32string out;
    if (!Rewrite(system, maxSymbols, word))
        return out;
    for (const auto& s : word)
        out += s;
    return out;
}

// keepSegments governs only the list of drawn segments; the counts and the bounding box are worked
// out either way.
PlainTextResult ExpandPlainly(const SystemDefinition& s, std::size_t maxSymbols,
                              bool keepSegments) {
    static const int kPalette[16][3] = {
        {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
        {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
        {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {0, 0, 0}};
    PlainTextResult result;
    std::vector<std::u32string> word;
    if (!Rewrite(s, maxSymbols, word))
        return result;
    result.ok = true;
    for (const auto& w : word)
        result.word += w;
    const bool fractint = s.dialect == Dialect::Fractint;
    // In `fractint` the angle is the number of directions in a full circle: 4 means turns of 90
    // degrees. Main steps divide by n, so it must be at least 1 there.
    const long long n = fractint ? static_cast<long long>(s.angle) : 0;
    std::u32string draw, move;
    for (char32_t c : s.drawSymbols)
        draw += fractint ? Up(c) : c;
    for (char32_t c : s.moveSymbols)
        move += fractint ? Up(c) : c;
    Turtle t;
    t.degrees = Reduce(s.heading);
    t.colour = fractint ? 15 : 0;
    std::vector<Turtle> saved;
    for (const std::u32string& symbol : word) {
        const char32_t c = symbol[0];
        const int sign = t.swapped ? -1 : 1;
        bool stepMain = false, stepSecond = false, drawn = false;
        // Declared symbols are looked up first and so override a letter's built-in meaning; one
        // declared both ways draws.
        if (draw.find(c) != std::u32string::npos) {
            stepMain = drawn = true;
        } else if (move.find(c) != std::u32string::npos) {
            stepMain = true;
        } else if (!fractint) {
            switch (c) {
                case U'F':
                    stepMain = drawn = true;
                    break;
                case U'f':
                    stepMain = true;
                    break;
                case U'+':
                    ++t.k;
                    break;
                case U'-':
                    --t.k;
                    break;
                case U'|':
                    // A flag and not a change of k, since 180 degrees need not be a multiple of
                    // the angle; a second '|' cancels the first.
                    t.half = !t.half;
                    break;
                case U'[':
                    // The whole turtle is saved, so ']' restores width, colour and step along with
                    // position and heading.
                    saved.push_back(t);
                    break;
                case U']':
                    if (!saved.empty()) {
                        t = saved.back();
                        saved.pop_back();
                    }
                    break;
                case U'_':
                    ++t.width;
                    break;
                case U'!':
                    t.width = std::max(1, t.width - 1);
                    break;
                case U';':
                    t.colour = Wrap(t.colour + 1);
                    break;
                case U',':
                    t.colour = Wrap(t.colour - 1);
                    break;
                default:
                    break;
            }
        } else {
            switch (c) {
                case U'F':
                    stepMain = drawn = true;
                    break;
                case U'G':
                    stepMain = true;
                    break;
                case U'D':
                    stepSecond = drawn = true;
                    break;
                case U'M':
                    stepSecond = true;
                    break;
                case U'+':
                    t.k += sign;
                    break;
                case U'-':
                    t.k -= sign;
                    break;
                case U'|':
                    // Integer division: with n = 5 this turns by 2 directions, 144 degrees. Unlike
                    // '+' and '-', it ignores the swap made by '!'.
                    t.k -= n / 2;
                    break;
                case U'!':
                    t.swapped = !t.swapped;
                    break;
                case U'\\':
                    t.degrees = Reduce(t.degrees + sign * Argument(symbol, 1));
                    break;
                case U'/':
                    t.degrees = Reduce(t.degrees - sign * Argument(symbol, 1));
                    break;
                case U'C':
                    t.colour = Wrap(static_cast<long long>(Argument(symbol, 1)));
                    break;
                case U'<':
                    t.colour =
                        StepThroughFifteen(t.colour, static_cast<long long>(Argument(symbol, 1)));
                    break;
                case U'>':
                    t.colour =
                        StepThroughFifteen(t.colour, -static_cast<long long>(Argument(symbol, 1)));
                    break;
                case U'[':
                    saved.push_back(t);
                    break;
                case U']':
                    if (!saved.empty()) {
                        t = saved.back();
                        saved.pop_back();
                    }
                    break;
                case U'@': {
                    std::size_t from = 1;
                    while (from < symbol.size() && (symbol[from] == U'I' || symbol[from] == U'Q'))
                        ++from;
                    double f = Argument(symbol, from);
                    // The letters apply from the one nearest the number outwards: "@IQ4" takes the
                    // root, 2, then the inverse, so the step is multiplied by 0.5.
                    for (std::size_t m = from; m-- > 1;)
                        f = symbol[m] == U'I' ? 1.0 / f : std::sqrt(f);
                    // A factor that is zero, infinite or not a number makes the step 0, and later
                    // factors can't revive it; only a ']' brings back an earlier step.
                    t.step = f > 0.0 && std::isfinite(f) ? t.step * f : 0.0;
                    break;
                }
                default:
                    break;
            }
        }
        if (!stepMain && !stepSecond)
            continue;
        double degrees = t.degrees;
        if (stepMain) {
            if (fractint) {
                // k may be negative, so it is first brought into 0 to n - 1: with n = 4, k = -1
                // becomes 3, a turn of 270 degrees.
                degrees = Reduce(s.heading + static_cast<double>(((t.k % n) + n) % n) *
                                                 (360.0 / static_cast<double>(n)));
            } else {
                degrees =
                    Reduce(s.heading + static_cast<double>(t.k) * s.angle + (t.half ? 180.0 : 0.0));
            }
        }
        const double radians = degrees * (3.14159265358979323846 / 180.0);
        // Each displacement is rounded once to a whole number of units and then added exactly, so
        // a long path gathers no error from the additions.
        const mpz_class dx(std::round(16777216.0 * t.step * std::cos(radians)));
        const mpz_class dy(std::round(16777216.0 * t.step * std::sin(radians)));
        const mpz_class x1 = t.x + dx, y1 = t.y + dy;
        if (drawn) {
            ++result.segments;
            for (const auto& [px, py] : {std::pair{t.x, t.y}, std::pair{x1, y1}}) {
                // The first drawn point seeds the box, so the start point counts only if a segment
                // begins there, and moves alone never widen it.
                if (!result.drew) {
                    result.minX = result.maxX = px;
                    result.minY = result.maxY = py;
                    result.drew = true;
                }
                if (px < result.minX)
                    result.minX = px;
                if (px > result.maxX)
                    result.maxX = px;
                if (py < result.minY)
                    result.minY = py;
                if (py > result.maxY)
                    result.maxY = py;
            }
            if (keepSegments) {
                // The index stays in 0 to 15: Wrap and StepThroughFifteen bound every change of
                // colour.
                const int* rgb = kPalette[t.colour];
                result.drawn.push_back(PlainSegment{
                    t.x, t.y, x1, y1, static_cast<std::uint8_t>(rgb[0]),
                    static_cast<std::uint8_t>(rgb[1]), static_cast<std::uint8_t>(rgb[2]), t.width});
            }
        } else {
            ++result.moves;
        }
        t.x = x1;
        t.y = y1;
    }
    return result;
}

}  // namespace zorvik::testing
