/*
 * Checks that a system can be drawn, then expands its rules depth first and feeds the resulting
 * symbols straight to a turtle, so the rewritten word is never held in memory. Turtle positions
 * are integers that go to logical and then to device coordinates before a line is inked into the
 * byte image. One renderer serves one picture: its turtle, saved states and image carry over from
 * symbol to symbol. The step table must be filled before expansion starts, because each move and
 * turn depends on it.
 */
#include "BruteForce.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

using zorvik::engine::SystemDefinition;
using zorvik::engine::ViewDefinition;

namespace {

constexpr double kUnitsPerStep = 16777216.0;       // 2^24 units a step, as the turtle counts
constexpr std::int64_t kLogicalWidth = 1LL << 24;  // logical units across the area's width

struct Turtle {
    std::int64_t x = 0;
    std::int64_t y = 0;
    int heading = 0;  // index into the table of step vectors
};

class Renderer {
public:
    Renderer(const SystemDefinition& system, const ViewDefinition& view, int width, int height)
        : m_image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height, 0), 0},
          m_centreX(static_cast<std::int64_t>(std::round(view.centreX * kUnitsPerStep))),
          m_centreY(static_cast<std::int64_t>(std::round(view.centreY * kUnitsPerStep))),
          m_perUnit(static_cast<double>(kLogicalWidth) / (view.width * kUnitsPerStep)) {
        // The table keeps pointers into the caller's system, which must outlive the renderer. Of
        // several rules for one symbol the last wins.
        for (const auto& rule : system.rules) {
            if (rule.predecessor < m_rules.size()) {
                m_rules[rule.predecessor] = &rule.successor;
            }
        }
    }

    // The step vectors of the headings heading + k * angle, as the turtle computes them.
    bool MakeTable(double heading, double angle) {
        const double turns = 360.0 / angle;
        const long n = std::lround(turns);
        // An angle of 90 gives 4 headings; 50 gives 7.2 turns, which is 0.2 away from 7, and is
        // refused.
        if (!(angle > 0.0) || n < 1 || std::fabs(turns - static_cast<double>(n)) > 1e-9) {
            return false;
        }
        for (long k = 0; k < n; ++k) {
            // fmod keeps the sign of the heading, so -90 stays -90 here and becomes 270 below.
            double degrees = std::fmod(heading + static_cast<double>(k) * angle, 360.0);
            if (degrees < 0.0) {
                degrees += 360.0;
            }
            const double radians = degrees * (std::numbers::pi / 180.0);
            m_steps.push_back(
                {static_cast<std::int64_t>(std::round(kUnitsPerStep * std::cos(radians))),
                 static_cast<std::int64_t>(std::round(kUnitsPerStep * std::sin(radians)))});
        }
        return true;
    }

    void Expand(const std::u32string& word, std::int64_t depth) {
        for (const char32_t c : word) {
            // A symbol with a rule reaches the turtle only at depth 0; one without a rule acts at
            // once, whatever depth is left.
            const std::u32string* successor = c < m_rules.size() ? m_rules[c] : nullptr;
            if (depth > 0 && successor != nullptr) {
                Expand(*successor, depth - 1);
                continue;
            }
            const int n = static_cast<int>(m_steps.size());
            switch (c) {
                case U'F':
                case U'f': {
                    const Turtle from = m_turtle;
                    m_turtle.x += m_steps[m_turtle.heading][0];
                    m_turtle.y += m_steps[m_turtle.heading][1];
                    if (c == U'F') {
                        Line(from, m_turtle);
                    }
                    break;
                }
                case U'+':
                    m_turtle.heading = (m_turtle.heading + 1) % n;
                    break;
                case U'-':
                    // Adding n first keeps the index from going negative: with 4 headings, 0
                    // becomes 3.
                    m_turtle.heading = (m_turtle.heading + n - 1) % n;
                    break;
                case U'[':
                    m_stack.push_back(m_turtle);
                    break;
                case U']':
                    // A close without an open is ignored. The stack is shared by all recursion
                    // levels, so a bracket may open in one successor and close in another.
                    if (!m_stack.empty()) {
                        m_turtle = m_stack.back();
                        m_stack.pop_back();
                    }
                    break;
                default:
                    break;
            }
        }
    }

    BruteForceImage& Image() { return m_image; }

private:
    // A position to its logical point: the exact difference from the view's centre, in double.
    std::int64_t Logical(std::int64_t p, std::int64_t centre) const {
        return std::llround(static_cast<double>(p - centre) * m_perUnit);
    }
    // A logical coordinate to its device one: value * viewport / window rounded to nearest,
    // halves toward +infinity, plus the origin.
    static std::int64_t Device(std::int64_t value, std::int64_t viewport, std::int64_t origin) {
        const std::int64_t numerator = 2 * value * viewport + kLogicalWidth;
        const std::int64_t denominator = 2 * kLogicalWidth;
        std::int64_t q = numerator / denominator;
        // Division truncates toward zero, so a negative inexact quotient is lowered to get the
        // floor. For -0.75 of a pixel the quotient is 0 and becomes -1; exactly -0.5 gives a zero
        // numerator and stays 0.
        if (numerator % denominator != 0 && numerator < 0) {
            --q;
        }
        return q + origin;
    }

    // Bresenham from a to b, b left out.
    void Line(const Turtle& a, const Turtle& b) {
        ++m_image.segments;
        const std::int64_t w = m_image.width;
        std::int64_t x0 = Device(Logical(a.x, m_centreX), w, w / 2);
        // The width scales y too, which keeps pixels square; its minus sign turns y upward into
        // rows counted downward.
        std::int64_t y0 = Device(Logical(a.y, m_centreY), -w, m_image.height / 2);
        const std::int64_t x1 = Device(Logical(b.x, m_centreX), w, w / 2);
        const std::int64_t y1 = Device(Logical(b.y, m_centreY), -w, m_image.height / 2);
        const std::int64_t dx = std::llabs(x1 - x0);
        const std::int64_t dy = -std::llabs(y1 - y0);
        const std::int64_t sx = x0 < x1 ? 1 : -1;
        const std::int64_t sy = y0 < y1 ? 1 : -1;
        std::int64_t error = dx + dy;
        // A segment whose ends fall on the same pixel inks nothing, though it was counted. Pixels
        // outside the image are still walked, just not written.
        while (x0 != x1 || y0 != y1) {
            if (x0 >= 0 && x0 < w && y0 >= 0 && y0 < m_image.height) {
                m_image.ink[static_cast<std::size_t>(y0 * w + x0)] = 1;
            }
            // Both tests use this one value, so a pass may step diagonally. From (0,0) to (2,1)
            // the error starts at 1, and the inked pixels are (0,0) and (1,1).
            const std::int64_t twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }

    BruteForceImage m_image;
    std::int64_t m_centreX;
    std::int64_t m_centreY;
    // Logical units per turtle unit: a view 40 steps wide gives 1/40.
    double m_perUnit;
    std::array<const std::u32string*, 128> m_rules{};
    std::vector<std::array<std::int64_t, 2>> m_steps;
    Turtle m_turtle;
    std::vector<Turtle> m_stack;
};

}  // namespace

std::optional<BruteForceImage> DrawBruteForce(const SystemDefinition& system,
                                              const ViewDefinition& view, int width, int height) {
    for (const auto& rule : system.rules) {
        if (rule.probability || rule.leftContext || rule.rightContext || rule.predecessor >= 128) {
            return std::nullopt;
        }
    }
    // Checked before the renderer is built, since its constructor sizes the image and divides by
    // the view's width. The negated comparison also refuses a NaN.
    if (width <= 0 || height <= 0 || !(view.width > 0.0)) {
        return std::nullopt;
    }
    Renderer renderer(system, view, width, height);
    if (!renderer.MakeTable(system.heading, system.angle)) {
        return std::nullopt;
    }
    renderer.Expand(system.axiom, system.depth);
    return std::move(renderer.Image());
}
