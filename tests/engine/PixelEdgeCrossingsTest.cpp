// The pixel-scale draw's crossing questions (does a piece's path cross a pixel edge upward,
// downward) against a walk of the piece's points in exact numbers. The byte comparisons rarely
// show a wrong answer, since the neighbouring pieces usually set the same pixel anyway.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BracketProfiles.h"
#include "PixelScaleDraw.h"
#include "TextSystemFixtures.h"
#include "TextTurtle.h"
#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;
using zorvik::testing::Fractint;
using Points = std::vector<std::pair<ExactInteger, ExactInteger>>;

// Upward: some point below the place followed by one at or past it; downward: some point at or
// past it followed by one below.
std::uint8_t WalkedCrossings(const Points& points, int axis, const ExactInteger& place) {
    std::uint8_t found = 0;
    bool below = false;
    bool past = false;
    for (const auto& point : points) {
        const ExactInteger& v = axis == 0 ? point.first : point.second;
        if (v < place) {
            found |= past ? PixelScaleDraw::kDown : 0;
            below = true;
        } else {
            found |= below ? PixelScaleDraw::kUp : 0;
            past = true;
        }
    }
    return found;
}

ExactInteger PowerOfTwo(int bits) {
    ExactInteger v(1);
    for (int i = 0; i < bits; ++i) {
        v += v;
    }
    return v;
}

// The edge's places to ask of a piece on one axis: its points' own (ties), one either side,
// and places between its lowest and highest points.
std::vector<ExactInteger> Places(const Points& points, int axis, std::mt19937& rng) {
    std::vector<ExactInteger> places;
    ExactInteger low = axis == 0 ? points[0].first : points[0].second;
    ExactInteger high = low;
    for (int i = 0; i < 24; ++i) {
        const auto& point = points[rng() % points.size()];
        const ExactInteger& v = axis == 0 ? point.first : point.second;
        for (std::int64_t d = -1; d <= 1; ++d) {
            places.push_back(v + ExactInteger(d));
        }
    }
    for (const auto& point : points) {
        low = std::min(low, axis == 0 ? point.first : point.second);
        high = std::max(high, axis == 0 ? point.first : point.second);
    }
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (int i = 0; i < 12; ++i) {
        ExactInteger between = low + ExactInteger::Rounded((high - low).ToDouble() * fraction(rng));
        places.push_back(std::max(low, std::min(high, between)));
    }
    places.push_back(low);
    places.push_back(high + ExactInteger(1));
    return places;
}

struct Tally {
    std::uint64_t asked = 0;
    std::uint64_t unknown = 0;
    std::uint64_t byAnswer[4] = {};  // neither, up, down, both
    std::uint64_t past62 = 0;        // pieces whose points lie this far from their start
    std::uint64_t past128 = 0;
    std::uint64_t past250 = 0;
};

// Every piece compiled for the system's rewritten symbols at depths 1 to `depth`, from random
// headings with the step scaled by `scale`, whose path has at most a few thousand points.
void CheckPieces(const CompiledSystem& system, std::int64_t depth, double scale,
                 std::size_t mostRanges, std::mt19937& rng, Tally& tally) {
    CRasterBitmap bitmap(4, 4);
    CRasterTarget target(bitmap, 96, 0);
    CDC dc(&target);
    TextTurtle turtle(system);
    BracketProfiles profiles(system);
    PixelScaleDraw draw(
        system, turtle, profiles,
        PixelScaleDraw::Device{&dc, dc.GetSegmentSinkInfo(), ExactInteger(0), ExactInteger(0), 1.0},
        nullptr);
    PixelScaleDraw::SetMostRangesForTests(mostRanges);
    for (int start = 0; start < 3; ++start) {
        TextTurtleState state = turtle.Start();
        state.step *= scale;
        state.turns = system.turnPeriod > 0 ? static_cast<std::int64_t>(rng() % 64) : 0;
        for (SymbolId symbol = 0; symbol < system.symbols.size(); ++symbol) {
            if (system.symbols[symbol].successors.empty()) {
                continue;
            }
            for (std::int64_t d = 1; d <= depth; ++d) {
                draw.CompileForTests(PieceKey{symbol, d, state});
            }
        }
    }
    const ExactInteger bounds[] = {PowerOfTwo(62), PowerOfTwo(128), PowerOfTwo(250)};
    for (std::uint32_t index = 0; index < draw.PiecesForTests(); ++index) {
        Points points;
        if (!draw.PathForTests(index, 3000, points) || points.size() < 2) {
            continue;
        }
        ExactInteger far(0);
        for (const auto& [x, y] : points) {
            far = std::max({far, x, -x, y, -y});
        }
        tally.past62 += !(far < bounds[0]);
        tally.past128 += !(far < bounds[1]);
        tally.past250 += !(far < bounds[2]);
        for (int axis = 0; axis < 2; ++axis) {
            for (const ExactInteger& place : Places(points, axis, rng)) {
                const std::uint8_t answer = draw.CrossesForTests(index, place, axis);
                ++tally.asked;
                if ((answer & PixelScaleDraw::kUnknown) != 0) {
                    ++tally.unknown;
                    continue;
                }
                const std::uint8_t walked = WalkedCrossings(points, axis, place);
                ++tally.byAnswer[walked];
                ASSERT_EQ(answer, walked) << "piece " << index << " axis " << axis << " place "
                                          << place << " of " << points.size() << " points";
            }
        }
    }
}

// Random drawn paths (every step draws, no brackets) and the snowflake, with steps scaled so
// that their pieces lie past 2^62, 2^128 and 2^250 units, where the questions are asked in
// wider numbers; once with each piece's crossings kept as ranges where they are few, once
// asking every question of the pieces' parts.
TEST(PixelEdgeCrossings, AnswerAsTheWalkOfThePointsDoes) {
    struct Bound {
        ~Bound() { PixelScaleDraw::SetMostRangesForTests(64); }
    } restore;
    std::mt19937 rng(20270102);
    struct System {
        std::string rules;
        SystemDefinition definition;
        std::int64_t depth;  // the deepest pieces compiled
    };
    std::vector<System> systems = {
        {"F=F-F++F-F", Fractint("F++F++F", {"F=F-F++F-F"}, 6, 1), 5},
        {"F=F+F-F-FF+F+F-F", Fractint("F", {"F=F+F-F-FF+F+F-F"}, 4, 1), 3},
        {"X=XF+F+XF-F-XF", Fractint("X", {"X=XF+F+XF-F-XF", "F=F"}, 4, 1), 4},
    };
    const std::string letters = "FFFFFX+-+-";
    for (int trial = 0; trial < 10; ++trial) {
        std::string f;
        std::string x;
        for (int i = 0; i < 3 + static_cast<int>(rng() % 6); ++i) {
            f += letters[rng() % letters.size()];
        }
        for (int i = 0; i < 2 + static_cast<int>(rng() % 4); ++i) {
            x += letters[rng() % letters.size()];
        }
        const std::string rules = "F=F" + f + " X=" + x;
        systems.push_back(
            {rules, Fractint("F", {"F=F" + f, "X=" + x}, 4 + static_cast<int>(rng() % 5), 1), 5});
    }
    const double scales[] = {1.0, 1e12, 1e33, 1e72};
    Tally tally;
    for (const System& system : systems) {
        const auto compiled = CompileSystem(system.definition);
        ASSERT_TRUE(compiled.system);
        for (const double scale : scales) {
            for (const std::size_t mostRanges : {std::size_t{64}, std::size_t{0}}) {
                SCOPED_TRACE(system.rules + " scale " + std::to_string(scale) + " ranges " +
                             std::to_string(mostRanges));
                CheckPieces(*compiled.system, system.depth, scale, mostRanges, rng, tally);
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
    // Every answer was given, in each width, and every kind of answer came up.
    EXPECT_EQ(tally.unknown, 0u);
    EXPECT_GT(tally.asked, 10'000u);
    EXPECT_GT(tally.past62, 100u);
    EXPECT_GT(tally.past128, 100u);
    EXPECT_GT(tally.past250, 100u);
    for (const std::uint64_t count : tally.byAnswer) {
        EXPECT_GT(count, 100u);
    }
}

}  // namespace
