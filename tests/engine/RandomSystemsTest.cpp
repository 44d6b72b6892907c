// The interpreter against the deliberately plain implementation of PlainInterpreter.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "PlainInterpreter.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"

namespace {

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
    int compared = 0;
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

        const Plain plain = RunPlain(picture, 2000000);
        if (plain.budget == 0) {
            continue;  // too large for a unit test; the case is skipped, not compared
        }
        ++compared;

        CRecordingDC dc;
        picture.Draw(dc);
        ASSERT_EQ(dc.Segments(), plain.out)
            << "trial " << trial << " atom '" << picture.GetAtom().Bytes() << "' F '"
            << picture.GetFString().Bytes() << "'";
    }
    EXPECT_GT(compared, 350);  // of 400: nearly every case is small enough to compare
}

}  // namespace
