// Qt sets the C library's locale in the window (setlocale(LC_ALL, "")), and under a Russian or
// German one the C library reads "0.6" as 0 and writes 0.75 as "0,75": the decimals of a
// system's words and of its messages must read and print the same in every locale.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CommaDecimalLocale.h"
#include "TempFolder.h"
#include "TextSystemFixtures.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;
using zorvik::testing::Abop;
using zorvik::testing::Fractint;

std::vector<CRecordingDC::Segment> Drawn(const SystemDefinition& system) {
    const CompileResult compiled = CompileSystem(system);
    EXPECT_FALSE(compiled.error) << compiled.error->message;
    if (compiled.error) {
        return {};
    }
    const ViewDefinition view{0.0, 0.0, 64.0};
    CRecordingDC recorder;
    MapViewToArea(recorder, view, 256, 256);
    DrawContext context;
    EXPECT_TRUE(DrawSystem(*compiled.system, recorder, view, context).IsCompleted());
    return recorder.Segments();
}

std::size_t DistinctPoints(const std::vector<CRecordingDC::Segment>& segments) {
    std::set<std::pair<std::int64_t, std::int64_t>> points;
    for (const CRecordingDC::Segment& s : segments) {
        points.insert({s.from.x, s.from.y});
        points.insert({s.to.x, s.to.y});
    }
    return points.size();
}

struct DecimalCase {
    const char* name;
    SystemDefinition system;
    // The same picture written with whole numbers only, where it can be.
    std::optional<SystemDefinition> wholeNumbers;
};

// The `fractint` commands that take a decimal: `@` scales the step (`@.6`, `@IQ2.25`), `\` and
// `/` turn the heading that `D` draws along by degrees.
std::vector<DecimalCase> DecimalCases() {
    return {
        {"Tree1 of fractint.l", Fractint("+++FX", {"X=@.6[-FX]+FX"}, 12, 6), std::nullopt},
        {"a half step", Fractint("FX", {"X=@.5[-FX]+FX"}, 12, 4),
         Fractint("FX", {"X=@I2[-FX]+FX"}, 12, 4)},
        {"the inverse root of a decimal", Fractint("F@IQ2.25F", {}, 4, 0),
         Fractint("F@I3@Q4F", {}, 4, 0)},
        {"turns by decimal degrees", Fractint("D\\22.5\\22.5D/7.5/7.5D", {}, 4, 0),
         Fractint("D\\45D/15D", {}, 4, 0)},
    };
}

TEST(Locale, DecimalArgumentsDrawTheSameUnderADecimalCommaLocale) {
    const std::vector<DecimalCase> cases = DecimalCases();
    std::vector<std::vector<CRecordingDC::Segment>> references;
    for (const DecimalCase& c : cases) {
        SCOPED_TRACE(c.name);
        references.push_back(Drawn(c.system));
        ASSERT_FALSE(references.back().empty());
        if (c.wholeNumbers) {
            EXPECT_TRUE(references.back() == Drawn(*c.wholeNumbers))
                << "the decimal reads as written";
        }
    }
    TempFolder folder;
    UnderEachCommaDecimalLocale(folder.Path(), [&](const CommaDecimalLocale& locale) {
        ExpectCommaLocale(locale);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::vector<CRecordingDC::Segment> drawn = Drawn(cases[i].system);
            EXPECT_TRUE(drawn == references[i])
                << cases[i].name << " under " << locale.Name() << ": " << drawn.size()
                << " segments against " << references[i].size() << ", " << DistinctPoints(drawn)
                << " distinct points against " << DistinctPoints(references[i]);
        }
    });
}

TEST(Locale, TheSumOfProbabilitiesIsWrittenWithAPoint) {
    TempFolder folder;
    const SystemDefinition system = Abop("F", {"F->FF:0.5", "F->F:0.25"}, 90, 1);
    const std::string expected = "the probabilities of 'F' add up to 0.75, not 1";
    const CompileResult inC = CompileSystem(system);
    ASSERT_TRUE(inC.error);
    EXPECT_EQ(inC.error->message, expected);
    UnderEachCommaDecimalLocale(folder.Path(), [&](const CommaDecimalLocale& locale) {
        ExpectCommaLocale(locale);
        const CompileResult compiled = CompileSystem(system);
        ASSERT_TRUE(compiled.error) << locale.Name();
        EXPECT_EQ(compiled.error->message, expected) << locale.Name();
    });
}

}  // namespace
