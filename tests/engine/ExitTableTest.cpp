// The table of the pixels a path within two by two pixels sets, against the raster target's
// lines between the points' pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "ExitTable.h"
#include "zorvik/device/CRasterTarget.h"

namespace {

using zorvik::engine::ExitTable;
using Points = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The pixels of two by two that the lines between the points' pixels set, as ExitTable's bits:
// a point lies in column 1 when x >= edgeX, in row 1 when y >= edgeY.
std::uint8_t DrawnExits(const Points& points, std::int64_t edgeX, std::int64_t edgeY) {
    CRasterBitmap bitmap(2, 2);
    bitmap.Fill(CRasterBitmap::kWhite);
    CRasterTarget target(bitmap);
    const auto pixel = [&](const std::pair<std::int64_t, std::int64_t>& p) {
        return CPoint64{p.first >= edgeX ? 1 : 0, p.second >= edgeY ? 1 : 0};
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        target.DrawLine64(pixel(points[i]), pixel(points[i + 1]));
    }
    std::uint8_t exits = 0;
    for (int side = 0; side < 4; ++side) {
        if (bitmap.IsBlack(side & 1, side >> 1)) {
            exits = static_cast<std::uint8_t>(exits | (1u << side));
        }
    }
    return exits;
}

TEST(ExitTable, GivesThePixelsThatTheLinesOfThePathSet) {
    std::mt19937 rng(20270102);
    for (int trial = 0; trial < 300; ++trial) {
        Points points{{0, 0}};
        const int steps = static_cast<int>(rng() % 40);
        for (int i = 0; i < steps; ++i) {
            // Small moves, some of no length, wandering over the edges.
            points.emplace_back(static_cast<std::int64_t>(rng() % 11) - 5,
                                static_cast<std::int64_t>(rng() % 11) - 5);
        }
        const auto table = ExitTable::Build(points);
        ASSERT_TRUE(table);
        for (std::int64_t edgeX = -6; edgeX <= 6; ++edgeX) {
            for (std::int64_t edgeY = -6; edgeY <= 6; ++edgeY) {
                ASSERT_EQ(table->Exits(table->RankX(edgeX), table->RankY(edgeY)),
                          DrawnExits(points, edgeX, edgeY))
                    << "trial " << trial << " edges " << edgeX << ", " << edgeY;
            }
        }
        // No edge on an axis: every point on its near side.
        EXPECT_EQ(table->Exits(table->NoEdgeX(), table->NoEdgeY()), 0);
    }
}

TEST(ExitTable, RefusesPathsBeyondItsBounds) {
    Points many(ExitTable::kMostPoints + 1, {0, 0});
    EXPECT_FALSE(ExitTable::Build(many));
    Points spread;
    for (std::size_t i = 0; i <= ExitTable::kMostCoordinates; ++i) {
        spread.emplace_back(static_cast<std::int64_t>(i), 0);
    }
    EXPECT_FALSE(ExitTable::Build(spread));
    spread.pop_back();
    EXPECT_TRUE(ExitTable::Build(spread));
}

}  // namespace
