// The window reads text documents under the session's locale (Qt sets the C library's locale
// there), where a Russian or German one reads "0.6" as 0 and writes 0.75 as "0,75": `.l` and
// `.lsys` files read, draw and report the same in every locale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommaDecimalLocale.h"
#include "TempFolder.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/document/LsysReadResult.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;
using zorvik::document::LsysReadResult;

struct TextCase {
    const char* name;
    bool collection;  // a `.l` collection, else `.lsys`
    std::string text;
};

std::vector<TextCase> TextCases() {
    return {
        {"Tree1 of fractint.l", true, "Tree1 {\n  Angle 12\n  Axiom +++FX\n  X=@.6[-FX]+FX\n}\n"},
        {"penrose.l's golden step", true,
         "Penrose {\n  Angle 10\n  Axiom +WF--XF---YF--ZF\n  W=YF++ZF----XF[-YF----WF]++\n"
         "  X=+YF--ZF[---WF--XF]+\n  Y=-WF++XF[+++YF++ZF]-\n  Z=--YF++++WF[+ZF++++XF]--XF\n"
         "  F=@.618034\n}\n"},
        {"an .lsys angle, heading and probabilities", false,
         "lsys 1\naxiom: F\nangle: 25.7\nheading: 80.5\nn: 3\nseed: 7\n"
         "F -> F[+F]F[-F]F : .5\nF -> F[+F]F : 0.5\n"},
        {"an .lsys in the fractint dialect", false,
         "lsys 1\ndialect: fractint\naxiom: +++FX\nangle: 12\nn: 6\nX -> @.6[-FX]+FX\n"},
    };
}

LsysReadResult Read(const TextCase& c) {
    return c.collection ? zorvik::document::ReadLCollectionText(c.text, "case.l")
                        : zorvik::document::ReadLsysText(c.text, "case.lsys");
}

// What the reader's first system draws, and its exact measure, as text to compare.
struct Picture {
    std::vector<CRecordingDC::Segment> segments;
    std::string measure;
    friend bool operator==(const Picture&, const Picture&) = default;
};

Picture Draw(const TextCase& c) {
    const LsysReadResult read = Read(c);
    EXPECT_FALSE(read.error) << read.error->message;
    if (read.error || read.systems.empty()) {
        return {};
    }
    const CompileResult compiled = CompileSystem(read.systems.front());
    EXPECT_FALSE(compiled.error) << compiled.error->message;
    if (compiled.error) {
        return {};
    }
    DrawContext context;
    const TextMeasure m = MeasureSystem(*compiled.system, context);
    EXPECT_TRUE(m.completed && m.bounds);
    if (!m.bounds) {
        return {};
    }
    Picture picture;
    picture.measure = m.segments.ToString() + " segments, x " + m.bounds->minX.ToString() + ".." +
                      m.bounds->maxX.ToString() + ", y " + m.bounds->minY.ToString() + ".." +
                      m.bounds->maxY.ToString();
    const ViewDefinition view{0.0, 0.0, 64.0};
    CRecordingDC recorder;
    MapViewToArea(recorder, view, 256, 256);
    EXPECT_TRUE(DrawSystem(*compiled.system, recorder, view, context).IsCompleted());
    picture.segments = recorder.Segments();
    return picture;
}

TEST(Locale, TextDocumentsDrawTheSameUnderADecimalCommaLocale) {
    const std::vector<TextCase> cases = TextCases();
    std::vector<Picture> references;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        references.push_back(Draw(c));
        ASSERT_FALSE(references.back().segments.empty());
    }
    TempFolder folder;
    UnderEachCommaDecimalLocale(folder.Path(), [&](const CommaDecimalLocale& locale) {
        ExpectCommaLocale(locale);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " under " + locale.Name());
            const Picture drawn = Draw(cases[i]);
            EXPECT_EQ(drawn.measure, references[i].measure);
            EXPECT_TRUE(drawn.segments == references[i].segments) << "the drawn segments differ";
        }
    });
}

TEST(Locale, TheSumOfProbabilitiesIsWrittenWithAPoint) {
    TempFolder folder;
    const std::string text = "lsys 1\naxiom: F\nangle: 90\nn: 1\nF -> FF : 0.5\nF -> F : 0.25\n";
    const auto expectMessage = [&text](const std::string& where) {
        const LsysReadResult read = zorvik::document::ReadLsysText(text, "sum.lsys");
        ASSERT_TRUE(read.error) << where;
        EXPECT_NE(read.error->message.find("add up to 0.75, not 1"), std::string::npos)
            << where << ": " << read.error->message;
    };
    expectMessage("C");
    UnderEachCommaDecimalLocale(folder.Path(), [&](const CommaDecimalLocale& locale) {
        ExpectCommaLocale(locale);
        expectMessage(locale.Name());
    });
}

}  // namespace
