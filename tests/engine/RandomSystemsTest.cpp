// The interpreter against a second, deliberately plain implementation written straight from
// the rules: recursion with a copy of each string per level, the step computed inline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"

namespace {

struct PlainTurtle {
    std::string f, x, y;
    double angle = 0;
    std::int64_t px = 0, py = 0;
    double heading = 0;
    struct Saved {
        std::int64_t x, y;
        double h;
    };
    std::vector<Saved> stack;
    std::vector<std::int64_t> out;  // x1 y1 x2 y2 per segment
    std::uint64_t budget = 0;

    static std::int64_t Truncate(double v, std::int64_t previous) {
        if (std::isnan(v))
            return previous;
        if (v >= 2147483648.0)
            return 2147483647;
        if (v <= -2147483648.0)
            return -2147483648LL;
        return static_cast<std::int64_t>(std::trunc(v));
    }

    void Step() {
        double q = 180.0 / heading;
        double a = 3.1415926 / q;
        std::int64_t nx = Truncate(std::cos(a) * 1000.0 + static_cast<double>(px), px);
        std::int64_t ny = Truncate(std::sin(a) * 1000.0 + static_cast<double>(py), py);
        out.insert(out.end(), {px, py, nx, ny});
        px = nx;
        py = ny;
    }

    void Run(std::string s, int d) {
        for (std::size_t i = 0; i < s.size() && budget > 0; ++i) {
            --budget;
            char c = s[i];
            if (c == 'F') {
                if (d > 0)
                    Run(f, d - 1);
                else
                    Step();
            } else if (c == 'X') {
                if (d > 0)
                    Run(x, d - 1);
            } else if (c == 'Y') {
                if (d > 0)
                    Run(y, d - 1);
            } else if (c == '+') {
                heading = heading - angle;
            } else if (c == '-') {
                heading = angle + heading;
            } else if (c == '[') {
                stack.push_back({px, py, heading});
            } else if (c == ']') {
                if (!stack.empty()) {
                    px = stack.back().x;
                    py = stack.back().y;
                    heading = stack.back().h;
                    stack.pop_back();
                }
            }
        }
    }
};

std::string RandomString(std::mt19937& rng, bool anyBytes) {
    static const char alphabet[] = "FFFFXY+-+-[]f ";
    std::uniform_int_distribution<int> length(0, 7);
    std::string s;
    int n = length(rng);
    for (int i = 0; i < n; ++i) {
        if (anyBytes && rng() % 8 == 0) {
            s += static_cast<char>(rng() % 256);
        } else {
            s += alphabet[rng() % (sizeof alphabet - 1)];
        }
    }
    return s;
}

TEST(InterpreterDifferential, RandomSystemsMatchAPlainRecursiveInterpreter) {
    std::mt19937 rng(20261220);
    const double angles[] = {60, 90, 25, 180.0 / 7, 22.5, -45, 1e-3, 359.999, 720.5, 1e6};
    const double headings[] = {0, -0.0, 90, 180, -270, 33.3, 1e9, -123456.789};
    for (int trial = 0; trial < 400; ++trial) {
        CLSystem picture;
        picture.SetAtom(RandomString(rng, true));
        picture.SetFString(RandomString(rng, true));
        picture.SetXString(RandomString(rng, trial % 2 == 0));
        picture.SetYString(RandomString(rng, false));
        picture.m_angle = angles[rng() % std::size(angles)];
        picture.m_startAngle = headings[rng() % std::size(headings)];
        picture.m_depth = static_cast<int>(rng() % 6) - 1;
        picture.m_x0 = static_cast<std::int32_t>(rng() % 2000001) - 1000000;
        picture.m_y0 = static_cast<std::int32_t>(rng() % 2000001) - 1000000;
        if (trial % 50 == 0) {
            picture.m_x0 = 2147483000;  // near the edge of the range
        }

        PlainTurtle plain;
        plain.f = picture.GetFString().Bytes();
        plain.x = picture.GetXString().Bytes();
        plain.y = picture.GetYString().Bytes();
        plain.angle = picture.m_angle;
        plain.px = picture.m_x0;
        plain.py = picture.m_y0;
        plain.heading = picture.m_startAngle;
        plain.budget = 2000000;
        plain.Run(picture.GetAtom().Bytes(), picture.m_depth);
        if (plain.budget == 0) {
            continue;  // too large for a unit test; the case is skipped, not compared
        }

        CRecordingDC dc;
        picture.Draw(dc);
        std::vector<std::int64_t> drawn;
        for (const auto& s : dc.Segments()) {
            drawn.insert(drawn.end(), {s.from.x, s.from.y, s.to.x, s.to.y});
        }
        ASSERT_EQ(drawn, plain.out) << "trial " << trial << " atom '" << picture.GetAtom().Bytes()
                                    << "' F '" << picture.GetFString().Bytes() << "'";
    }
}

}  // namespace
