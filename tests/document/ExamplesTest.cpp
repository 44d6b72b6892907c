// Every example that comes with the program opens as a document, draws a picture of its own,
// and fits the program's first window whole.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "PlainTextExpander.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/TextSystem.h"

namespace {

// Far above the longest word of the examples (a few hundred thousand symbols).
constexpr std::size_t kPlainSymbols = std::size_t{1} << 23;

struct Listed {
    std::string file;
    std::string title;
};

std::vector<Listed> ReadIndex() {
    std::vector<Listed> listed;
    std::ifstream index(std::string(ZORVIK_EXAMPLES_DIR) + "/index.txt");
    std::string line;
    while (std::getline(index, line)) {
        const std::size_t tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        if (tab != std::string::npos) {
            listed.push_back({line.substr(0, tab), line.substr(tab + 1)});
        }
    }
    return listed;
}

TEST(Examples, EachOpensDrawsAPictureOfItsOwnAndFitsTheWindow) {
    const std::vector<Listed> listed = ReadIndex();
    ASSERT_GE(listed.size(), 18u);
    std::set<std::string> titles;
    std::vector<std::vector<CRecordingDC::Segment>> pictures;
    for (const Listed& example : listed) {
        SCOPED_TRACE(example.file);
        EXPECT_TRUE(titles.insert(example.title).second) << "a title of its own";
        if (zorvik::document::IsTextDocumentName(example.file)) {
            continue;  // the text documents have a test of their own below
        }
        CZorvikDoc document;
        std::string error;
        ASSERT_TRUE(
            document.OnOpenDocument(std::string(ZORVIK_EXAMPLES_DIR) + "/" + example.file, error))
            << error;
        CRecordingDC dc;
        document.m_lsystem.Draw(dc);
        const std::vector<CRecordingDC::Segment> segments = dc.Segments();
        EXPECT_GE(segments.size(), 50u) << "a picture, not a line or two";
        for (const auto& other : pictures) {
            EXPECT_FALSE(other == segments) << "a picture of its own";
        }
        pictures.push_back(segments);
        DrawContext context;
        const FitResult fit = FitPictureToArea(document.m_lsystem, 800, 600, 8, context);
        EXPECT_TRUE(fit.fits);
        // Written fitted to 800x600, so it opens looking right even before it is fitted.
        EXPECT_EQ(fit.scale, document.m_lsystem.m_scale);
    }
}

// The text documents among the examples: every system has a name of its own, compiles, draws
// what its plain expansion draws, and fits the program's first window.
TEST(Examples, EachSystemOfTheTextDocumentsDrawsAPicture) {
    int documents = 0;
    for (const Listed& example : ReadIndex()) {
        if (!zorvik::document::IsTextDocumentName(example.file)) {
            continue;
        }
        SCOPED_TRACE(example.file);
        ++documents;
        zorvik::document::LsysDocument document;
        std::string error;
        ASSERT_TRUE(zorvik::document::ReadTextDocumentFile(
            std::string(ZORVIK_EXAMPLES_DIR) + "/" + example.file, document, error))
            << error;
        EXPECT_GE(document.Systems().size(), 20u);
        std::set<std::string> names;
        for (const auto& system : document.Systems()) {
            SCOPED_TRACE(system.name);
            EXPECT_TRUE(names.insert(system.name).second);
            const auto compiled = zorvik::engine::CompileSystem(system);
            ASSERT_TRUE(compiled.system) << compiled.error->message;
            DrawContext context;
            const auto measure = zorvik::engine::MeasureSystem(*compiled.system, context);
            ASSERT_TRUE(measure.completed);
            EXPECT_GE(measure.segments, zorvik::engine::ExactInteger(500)) << "a picture";
            // What the book's figure shows: the plain expansion's counts and box.
            const auto plain = zorvik::testing::ExpandPlainly(system, kPlainSymbols);
            ASSERT_TRUE(plain.ok && plain.drew && measure.bounds);
            EXPECT_EQ(measure.segments.ToString(), plain.segments.get_str());
            EXPECT_EQ(measure.moves.ToString(), plain.moves.get_str());
            EXPECT_EQ(measure.bounds->minX.ToString(), plain.minX.get_str());
            EXPECT_EQ(measure.bounds->maxX.ToString(), plain.maxX.get_str());
            EXPECT_EQ(measure.bounds->minY.ToString(), plain.minY.get_str());
            EXPECT_EQ(measure.bounds->maxY.ToString(), plain.maxY.get_str());
            const auto fit =
                zorvik::engine::FitSystemToArea(*compiled.system, 800, 600, 8, context);
            EXPECT_TRUE(fit.measured);
        }
    }
    EXPECT_GE(documents, 1);
}

}  // namespace
