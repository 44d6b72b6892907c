#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <ostream>
#include <tuple>

#include "PlainInterpreter.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/engine/RuleCheck.h"
#include "zorvik/engine/SegmentCount.h"
#include "zorvik/engine/SystemDefinition.h"

namespace {

using Segment = CRecordingDC::Segment;

std::vector<Segment> DrawSegments(CLSystem& picture) {
    CRecordingDC dc;
    picture.Draw(dc);
    return dc.Segments();
}

// The picture the program starts with is the Koch snowflake: the atom F++F++F, F rewritten to
// F-F++F-F, turns of 60 degrees, depth 4, from (-37000, 21000) heading along the x axis, X and Y
// rewritten to nothing, 133000 units across the shorter side of the window. Each is seen in what
// the picture does: its draw against the plain interpreter running that snowflake, segment for
// segment; X and Y in an atom of them alone; the scale in where the mapping puts the picture on
// the window's 800 by 600 pixels. (The file's bytes of it, to the last bit of each double, are
// the fixture of the .frc file tests.)
TEST(LSystemRecord, TheBuiltInPictureDrawsTheSnowflake) {
    Plain snowflake;
    snowflake.f = "F-F++F-F";
    snowflake.angle = 60;
    snowflake.px = -37000;
    snowflake.py = 21000;
    snowflake.heading = 0;
    snowflake.budget = std::numeric_limits<std::uint64_t>::max();
    snowflake.Run("F++F++F", 4);
    ASSERT_EQ(snowflake.out.size(), 768u);

    CLSystem picture;
    EXPECT_EQ(DrawSegments(picture), snowflake.out);

    CRecordingDC dc;
    MapPictureToArea(dc, picture.m_scale, 800, 600);
    picture.Draw(dc);
    CRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const Segment& s : dc.Segments()) {
        for (const CPoint64 p : {s.from, s.to}) {
            const CPoint d = dc.LPtoDP(p);
            box.left = std::min(box.left, d.x);
            box.right = std::max(box.right, d.x);
            box.top = std::min(box.top, d.y);
            box.bottom = std::max(box.bottom, d.y);
        }
    }
    // Where the window shows it: 366 by 422 pixels, its centre 16 right of and 11 below the
    // area's.
    EXPECT_NEAR(box.right - box.left, 366, 2);
    EXPECT_NEAR(box.bottom - box.top, 422, 2);
    EXPECT_NEAR((box.left + box.right) / 2.0, 400 + 16, 1);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 300 + 11, 1);

    for (const std::int32_t depth : {0, 1, 4}) {
        CLSystem rules;
        rules.SetAtom("XY");
        rules.m_depth = depth;
        EXPECT_TRUE(DrawSegments(rules).empty()) << "depth " << depth;
    }
}

TEST(LSystemRecord, SettersKeepEveryByteAndGettersReturnCopies) {
    CLSystem picture;
    const char raw[] = {' ', 'f', '\xC0', '\xFF', 'x', '\0', 'F'};
    picture.SetAtom(CString(raw, sizeof raw));
    EXPECT_EQ(picture.GetAtom(), CString(raw, sizeof raw));
    picture.SetFString("");
    EXPECT_TRUE(picture.GetFString().IsEmpty());

    CString copy = picture.GetAtom();
    copy += 'Z';
    EXPECT_EQ(picture.GetAtom().GetLength(), 7);
}

TEST(LSystemDraw, BuiltInPictureHas768SegmentsStartingAsDocumented) {
    CLSystem picture;
    std::vector<Segment> segments = DrawSegments(picture);
    ASSERT_EQ(segments.size(), 768u);
    const CPoint expected[] = {{-37000, 21000}, {-36000, 21000}, {-35499, 21866},
                               {-34998, 20999}, {-33998, 20999}, {-33497, 21865}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(segments[i].from, expected[i]) << "segment " << i;
        EXPECT_EQ(segments[i].to, expected[i + 1]) << "segment " << i;
    }
    EXPECT_EQ(segments.back().to, (CPoint{-36901, 20994}));

    std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    minX = maxX = segments[0].from.x;
    minY = maxY = segments[0].from.y;
    for (const Segment& s : segments) {
        for (CPoint64 p : {s.from, s.to}) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    EXPECT_EQ(minX, -37000);
    EXPECT_EQ(maxX, 44082);
    EXPECT_EQ(minY, -49246);
    EXPECT_EQ(maxY, 44352);
}

TEST(LSystemDraw, DrawRestoresStartPointAndHeadingAndLeavesTheStackEmpty) {
    CLSystem picture;
    picture.SetAtom("F[+F[-F");  // two '[' never closed
    picture.m_startAngle = 12.5;
    DrawSegments(picture);
    EXPECT_EQ(picture.m_x0, -37000);
    EXPECT_EQ(picture.m_y0, 21000);
    EXPECT_EQ(picture.m_startAngle, 12.5);
    EXPECT_TRUE(picture.m_branchStack.empty());
}

TEST(LSystemDraw, LastHeadingOfTheBuiltInPictureIsMinus240) {
    // The heading after the last step: observed through a trailing bracket pair that saves it.
    CLSystem picture;
    struct HeadingProbe : CRecordingDC {
        CLSystem* picture = nullptr;
        double lastHeading = 0;
        bool LineTo(std::int64_t x, std::int64_t y) override {
            lastHeading = picture->m_startAngle;
            return CRecordingDC::LineTo(x, y);
        }
    } probe;
    probe.picture = &picture;
    picture.Draw(probe);
    EXPECT_EQ(probe.lastHeading, -240.0);
    EXPECT_EQ(picture.m_startAngle, 0.0);
}

struct DepthCase {
    int depth;
    std::size_t segments;
};

void PrintTo(const DepthCase& c, std::ostream* out) {
    *out << "depth " << c.depth << ", " << c.segments << " segments";
}

class LSystemDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(LSystemDepth, SegmentCountGrowsFourfoldPerLevel) {
    CLSystem picture;
    picture.m_depth = GetParam().depth;
    EXPECT_EQ(DrawSegments(picture).size(), GetParam().segments);
}

INSTANTIATE_TEST_SUITE_P(Counts, LSystemDepth,
                         ::testing::Values(DepthCase{0, 3}, DepthCase{1, 12}, DepthCase{2, 48},
                                           DepthCase{3, 192}, DepthCase{5, 3072}, DepthCase{-3, 3}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             const int depth = info.param.depth;
                             return std::string(depth < 0 ? "DepthMinus" : "Depth") +
                                    std::to_string(depth < 0 ? -depth : depth);
                         });

TEST(LSystemDraw, DepthZeroAndNegativeDrawTheAtomItself) {
    for (int depth : {0, -3}) {
        CLSystem picture;
        picture.m_depth = depth;
        std::vector<Segment> segments = DrawSegments(picture);
        ASSERT_EQ(segments.size(), 3u);
        EXPECT_EQ(segments[0], (Segment{{-37000, 21000}, {-36000, 21000}}));
        EXPECT_EQ(segments[1], (Segment{{-36000, 21000}, {-36499, 20133}}));
        EXPECT_EQ(segments[2], (Segment{{-36499, 20133}, {-36999, 20999}}));
    }
}

TEST(LSystemDraw, BracketsSaveAndRestoreTheTurtle) {
    CLSystem picture;
    picture.m_angle = 90;
    picture.m_depth = 0;
    picture.m_x0 = 0;
    picture.m_y0 = 0;
    picture.SetAtom("F[+F]F");
    std::vector<Segment> segments = DrawSegments(picture);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0], (Segment{{0, 0}, {1000, 0}}));
    EXPECT_EQ(segments[1], (Segment{{1000, 0}, {1000, -999}}));
    EXPECT_EQ(segments[2], (Segment{{1000, 0}, {2000, 0}}));
    EXPECT_TRUE(picture.m_branchStack.empty());
}

TEST(LSystemDraw, EmptyStringsAndUnknownBytesDrawNothing) {
    CLSystem picture;
    picture.SetAtom("");
    CRecordingDC dc;
    picture.Draw(dc);
    EXPECT_TRUE(dc.Calls().empty());

    CLSystem emptyRule;
    emptyRule.SetFString("");
    emptyRule.SetAtom("FXY");
    emptyRule.m_depth = 3;
    EXPECT_TRUE(DrawSegments(emptyRule).empty());

    CLSystem skipped;
    skipped.m_depth = 0;
    skipped.SetAtom("f x y 0123\xC8\xFF!F");
    EXPECT_EQ(DrawSegments(skipped).size(), 1u);
}

// Every byte that is no command, NUL and bytes from 128 up included, is a symbol that does
// nothing: between the commands of the rules, and in the atom alone (where the rules never
// named it), it changes no segment, no count, and the rule check names each such byte once.
TEST(LSystemDraw, EveryByteThatIsNoCommandDoesNothingAtAnyDepth) {
    const std::string commands = "FXY+-[]";
    std::string noise;
    for (int b = 0; b < 256; ++b) {
        if (commands.find(static_cast<char>(b)) == std::string::npos) {
            noise += static_cast<char>(b);
        }
    }
    ASSERT_EQ(noise.size(), 249u);
    const std::string half1 = noise.substr(0, 120);
    const std::string half2 = noise.substr(120);
    auto interleave = [](const std::string& clean, const std::string& filler) {
        std::string out;
        for (std::size_t i = 0; i < clean.size(); ++i) {
            out += filler.substr((i * 7) % filler.size(), 3);
            out += clean[i];
        }
        return out + filler;
    };
    CLSystem clean;
    clean.SetAtom("[X]F-Y");
    clean.SetFString("F+F[-F]F");
    clean.SetXString("YF+X");
    clean.SetYString("-FX[Y]");
    clean.m_angle = 60.0;
    CLSystem noisy = clean;
    // The rules know only the first half of the bytes; the atom brings the second.
    noisy.SetAtom(CString(interleave(clean.GetAtom().Bytes(), half2)));
    noisy.SetFString(CString(interleave(clean.GetFString().Bytes(), half1)));
    noisy.SetXString(CString(interleave(clean.GetXString().Bytes(), half1)));
    noisy.SetYString(CString(interleave(clean.GetYString().Bytes(), half1)));
    for (const std::int32_t depth : {0, 1, 4}) {
        clean.m_depth = depth;
        noisy.m_depth = depth;
        const std::vector<Segment> expected = DrawSegments(clean);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(DrawSegments(noisy), expected) << "depth " << depth;
        EXPECT_EQ(CountSegments(noisy).value, expected.size()) << "depth " << depth;
    }
    // Each byte once: the same bytes as the string's filler, whatever their order.
    auto sorted = [](std::string bytes) {
        std::sort(bytes.begin(), bytes.end());
        return bytes;
    };
    const RuleCheck check = CheckRules(noisy);
    EXPECT_TRUE(check.strings[kAtomString].Balanced());
    EXPECT_EQ(sorted(check.strings[kAtomString].ignored), sorted(half2));
    EXPECT_EQ(sorted(check.strings[kFString].ignored), sorted(half1));
    EXPECT_EQ(sorted(check.strings[kYString].ignored), sorted(half1));
    EXPECT_TRUE(CheckRules(clean).Clean());
}

// A text system's words are checked one by one, as the editor checks the four strings: only
// the words whose brackets do not balance are named, with the rule's line.
TEST(TextBracketCheck, NamesEachWordWhoseBracketsDoNotBalance) {
    struct Case {
        const char32_t* word;
        std::int64_t unmatchedClose;
        std::int64_t unclosedOpen;
    };
    const Case cases[] = {
        {U"F+[[X]-X-F[-FX]+X", 0, 1},
        {U"F]X[", 1, 1},
        {U"]]F", 2, 0},
        {U"[[F]]", 0, 0},
        {U"", 0, 0},
        {U"F[+F][-F]", 0, 0},
    };
    for (const Case& c : cases) {
        zorvik::engine::SystemDefinition system;
        system.axiom = U"X";
        for (const auto& [predecessor, successor, line] :
             {std::tuple{U'X', c.word, 6}, std::tuple{U'F', U"FF", 7}}) {
            zorvik::engine::RuleDefinition rule;
            rule.predecessor = predecessor;
            rule.successor = successor;
            rule.line = line;
            system.rules.push_back(rule);
        }
        const std::vector<WordBracketCheck> faults = CheckBrackets(system);
        const bool balanced = c.unmatchedClose == 0 && c.unclosedOpen == 0;
        ASSERT_EQ(faults.size(), balanced ? 0u : 1u);
        if (!balanced) {
            EXPECT_FALSE(faults[0].axiom);
            EXPECT_EQ(faults[0].predecessor, U'X');
            EXPECT_EQ(faults[0].line, 6);
            EXPECT_EQ(faults[0].unmatchedClose, c.unmatchedClose);
            EXPECT_EQ(faults[0].unclosedOpen, c.unclosedOpen);
        }
    }
    zorvik::engine::SystemDefinition axiomOnly;
    axiomOnly.axiom = U"F[+F";
    const std::vector<WordBracketCheck> faults = CheckBrackets(axiomOnly);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(faults[0].axiom);
    EXPECT_EQ(faults[0].unclosedOpen, 1);
}

TEST(LSystemDraw, XAndYRulesExpandButDrawOnlyThroughF) {
    CLSystem picture;
    picture.m_depth = 2;
    picture.SetAtom("X");
    picture.SetXString("F+Y");
    picture.SetYString("F");
    picture.SetFString("FF");
    // X -> F+Y at depth 1; F -> FF at depth 0 draws two, Y -> F draws one.
    EXPECT_EQ(DrawSegments(picture).size(), 3u);
}

TEST(LSystemDraw, ClosingBracketWithoutSavedStateDoesNothing) {
    CLSystem picture;
    picture.m_depth = 0;
    picture.m_x0 = 0;
    picture.m_y0 = 0;
    picture.m_angle = 90;
    picture.SetAtom("F]F");
    std::vector<Segment> segments = DrawSegments(picture);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[1], (Segment{{1000, 0}, {2000, 0}}));
}

TEST(LSystemDraw, BracketsMatchAcrossLevelsInTheOrderReached) {
    // '[' in the F rule, ']' in the atom: matched by the order the draw reaches them.
    CLSystem picture;
    picture.m_depth = 1;
    picture.m_x0 = 0;
    picture.m_y0 = 0;
    picture.m_angle = 90;
    picture.SetAtom("F]F");
    picture.SetFString("[F");
    std::vector<Segment> segments = DrawSegments(picture);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], (Segment{{0, 0}, {1000, 0}}));
    EXPECT_EQ(segments[1], (Segment{{0, 0}, {1000, 0}}));
}

TEST(LSystemDraw, HugeDepthWithASelfReplacingRuleDrawsOneSegment) {
    CLSystem picture;
    picture.m_depth = 1000000;
    picture.SetAtom("F");
    picture.SetFString("F");
    EXPECT_EQ(DrawSegments(picture).size(), 1u);
}

TEST(LSystemDraw, DeepNonTailRecursionDoesNotOverflowTheStack) {
    // F -> "F+" keeps a frame per level: a million frames on the heap, not the machine stack.
    CLSystem picture;
    picture.m_depth = 1000000;
    picture.SetAtom("F");
    picture.SetFString("F+");
    EXPECT_EQ(DrawSegments(picture).size(), 1u);
}

}  // namespace
