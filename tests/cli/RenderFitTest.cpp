// zorvik-render --fit: the window's fit command before anything is written or drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "CommandRunner.h"
#include "RenderOptions.h"
#include "zorvik/core/CArchive.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    fs::path dir = fs::path(ZORVIK_TEST_TMP) / ("fit" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

CLSystem ReadDocument(const fs::path& path) {
    CZorvikDoc document;
    std::string error;
    EXPECT_TRUE(document.OnOpenDocument(path.string(), error)) << error;
    return document.m_lsystem;
}

// The document written after --fit holds the start point and scale that the fit of the same
// picture gives here, for the size and margin asked.
TEST(RenderFit, TheSavedDocumentHoldsTheFittedStartPointAndScale) {
    const fs::path out = Folder() / "fitted.frc";
    struct Case {
        std::vector<std::string> args;
        int width, height, margin;
    } cases[] = {
        {{"--set", "depth=5", "--set", "x0=800000", "--fit"}, 800, 600, kDefaultFitMargin},
        {{"--set", "startAngle=20", "--fit", "--size=300x700", "--margin", "0"}, 300, 700, 0},
        {{"--set", "atom=FX", "--set", "fString=F", "--set", "xString=X+YF+", "--set",
          "yString=-FX-Y", "--set", "angle=90", "--set", "depth=10", "--fit", "--size", "1024x768",
          "--margin=30"},
         1024,
         768,
         30},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--save-frc", out.string()});
        const CommandResult r = RunRender(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        CLSystem expected;
        for (std::size_t i = 0; i + 1 < c.args.size(); ++i) {
            if (c.args[i] == "--set") {
                const std::string& set = c.args[i + 1];
                const std::size_t equals = set.find('=');
                ASSERT_FALSE(
                    ApplyAssignment({set.substr(0, equals), set.substr(equals + 1)}, expected));
            }
        }
        DrawContext context;
        const FitResult fit = FitPictureToArea(expected, c.width, c.height, c.margin, context);
        ASSERT_TRUE(fit.fits);
        const CLSystem saved = ReadDocument(out);
        EXPECT_EQ(saved.m_x0, fit.x0);
        EXPECT_EQ(saved.m_y0, fit.y0);
        EXPECT_EQ(saved.m_scale, fit.scale);
        EXPECT_EQ(saved.m_depth, expected.m_depth);
    }
}

// Too large for the largest scale: drawn all the same, with one line that says so.
TEST(RenderFit, APictureThatDoesNotFitWholeIsSaidAndStillWritten) {
    const fs::path out = Folder() / "large.frc";
    const CommandResult r = RunRender({"--set", "atom=F", "--set", "fString=FFFFFFFFFF", "--set",
                                       "depth=7", "--fit", "--save-frc", out.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("does not fit 800x600 whole"), std::string::npos) << r.err;
    EXPECT_EQ(ReadDocument(out).m_scale, INT32_MAX);

    // The snowflake at depth 17: centred as far as the fields go, the window would be empty;
    // the document gets the engine's fit, the nearest start point that shows some of it.
    const CommandResult deep =
        RunRender({"--set", "depth=17", "--fit", "--save-frc", out.string(), "--stats"});
    EXPECT_EQ(deep.status, 0);
    EXPECT_NE(deep.err.find("does not fit 800x600 whole"), std::string::npos) << deep.err;
    CLSystem snowflake;
    snowflake.m_depth = 17;
    DrawContext context;
    const FitResult fit = FitPictureToArea(snowflake, 800, 600, kDefaultFitMargin, context);
    const CLSystem saved = ReadDocument(out);
    EXPECT_EQ(saved.m_x0, fit.x0);
    EXPECT_EQ(saved.m_y0, fit.y0);
    EXPECT_EQ(saved.m_scale, INT32_MAX);
    EXPECT_NE(saved.m_y0, INT32_MAX) << "not the corner of the range, whose window is empty";

    const CommandResult empty = RunRender({"--set", "atom=+", "--fit", "--stats"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_NE(empty.err.find("no segment to fit"), std::string::npos) << empty.err;
}

TEST(RenderFit, MarginAndSizeWithoutTheirOptionsAreUsageErrors) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--margin", "4", "--stats"}, "--margin"},
        {{"--size", "300x200", "--stats"}, "--size"},
        {{"--fit", "--margin", "-1", "--stats"}, "--margin '-1'"},
        {{"--fit", "--margin=wide", "--stats"}, "--margin 'wide'"},
    };
    for (const auto& [args, named] : cases) {
        const CommandResult r = RunRender(args);
        EXPECT_EQ(r.status, 2) << named;
        EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    }
}

}  // namespace
