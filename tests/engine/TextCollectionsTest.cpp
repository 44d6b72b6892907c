// The public `.l` collections beside the project (../shared/data/lsystems, read where they are,
// never copied): every entry, read by the small reader below as the format describes `.l`
// files, compiles and draws at depth 3 exactly what the plain expander draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PlainTextExpander.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;

constexpr std::int64_t kDepth = 3;
// Passed to the plain expander as its bound; the test then requires ok from it, so an entry that
// outgrows the bound fails rather than being compared in part.
constexpr std::size_t kPlainLimit = 4'000'000;

// ZORVIK_COLLECTIONS_DIR points the test at another folder of `.l` files.
std::filesystem::path CollectionsFolder() {
    if (const char* folder = std::getenv("ZORVIK_COLLECTIONS_DIR"); folder && *folder) {
        return folder;
    }
    return std::filesystem::path(ZORVIK_SOURCE_DIR) / ".." / "shared" / "data" / "lsystems";
}

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char holding a non-ASCII byte can have.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Separators end a token and are dropped, and a run of them yields no empty token: "X = F+ X"
// gives "X", "F+", "X". Counting '\r' as one lets files with CRLF line ends read the same as
// others.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    std::string token;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '=' || c == '\r') {
            if (!token.empty()) {
                out.push_back(token);
            }
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) {
        out.push_back(token);
    }
    return out;
}

bool IsWholeTurns(const std::string& text) {
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    const int turns = std::stoi(text);
    return turns >= 3 && turns <= 50;
}

struct Collection {
    std::vector<SystemDefinition> systems;  // the good entries
    int badEntries = 0;
};

// `Name { ... }` entries: `Angle N` (3 to 50), `Axiom S`, `X=S`; `;` comments; an entry named
// comment or a `{` without a name skipped; a later key replaces an earlier one and words after
// a value are ignored. An entry with an unknown line, no axiom, no angle or one out of range, or a
// rule for a command is bad: left out, the rest read.
Collection ReadCollection(const std::filesystem::path& file) {
    const std::string commands = "+-|!@\\/c<>[]";
    std::ifstream in(file);
    Collection collection;
    std::string line;
    bool inside = false;
    bool skipping = false;
    bool bad = false;
    bool hasAngle = false;
    bool hasAxiom = false;
    SystemDefinition current;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find(';'));
        if (!inside) {
            const std::size_t brace = line.find('{');
            if (brace == std::string::npos) {
                continue;
            }
            const std::vector<std::string> name = Tokens(line.substr(0, brace));
            inside = true;
            skipping = name.empty() || Lower(name.front()) == "comment";
            bad = hasAngle = hasAxiom = false;
            current = SystemDefinition{};
            current.dialect = Dialect::Fractint;
            current.heading = 0.0;
            current.angle = 0.0;
            current.depth = kDepth;
            current.name = name.empty() ? "" : name.front();
            line = line.substr(brace + 1);
        }
        const std::size_t close = line.find('}');
        const std::string body = line.substr(0, close);
        const std::vector<std::string> t = Tokens(body);
        if (!skipping && !t.empty()) {
            const std::string key = Lower(t[0]);
            if (key == "angle") {
                hasAngle = t.size() > 1 && IsWholeTurns(t[1]);
                bad = bad || !hasAngle;
                current.angle = hasAngle ? std::stod(t[1]) : 0.0;
            } else if (key == "axiom") {
                hasAxiom = true;
                current.axiom = t.size() > 1 ? std::u32string(t[1].begin(), t[1].end()) : U"";
            } else if (key.size() == 1 && commands.find(key[0]) == std::string::npos) {
                RuleDefinition rule;
                rule.predecessor = static_cast<char32_t>(t[0][0]);
                const std::string successor = t.size() > 1 ? t[1] : "";
                rule.successor = std::u32string(successor.begin(), successor.end());
                current.rules.push_back(rule);
            } else {
                bad = true;
            }
        }
        if (close != std::string::npos) {
            if (!skipping && (bad || !hasAngle || !hasAxiom)) {
                ++collection.badEntries;
            } else if (!skipping) {
                collection.systems.push_back(current);
            }
            inside = false;
        }
    }
    return collection;
}

// Segments drawn in each colour, by "red,green,blue".
std::map<std::string, int> CountByColour(const std::vector<PenStyle>& pens) {
    std::map<std::string, int> counts;
    for (const PenStyle& pen : pens) {
        ++counts[std::to_string(pen.red) + "," + std::to_string(pen.green) + "," +
                 std::to_string(pen.blue)];
    }
    return counts;
}

// Scales an exact position to the device's logical units and rounds halves away from zero. One
// step is kUnitsPerStep, so in a view of width 64 it becomes kViewLogicalWidth / 64. The position
// must fit a signed long for get_si.
std::int64_t Logical(const mpz_class& p, const ViewDefinition& view) {
    return std::llround(static_cast<double>(mpz_class(p).get_si()) *
                        (static_cast<double>(kViewLogicalWidth) /
                         (view.width * static_cast<double>(kUnitsPerStep))));
}

TEST(TextCollections, EveryEntryDrawsWhatThePlainExpansionDraws) {
    const std::filesystem::path folder = CollectionsFolder();
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".l") {
                files.push_back(entry.path());
            }
        }
    }
    if (files.empty()) {
        GTEST_SKIP() << "no .l collections in " << folder << " (they are read from there only)";
    }
    std::sort(files.begin(), files.end());
    int entries = 0;
    int badEntries = 0;
    for (const auto& file : files) {
        const Collection collection = ReadCollection(file);
        badEntries += collection.badEntries;
        for (const SystemDefinition& system : collection.systems) {
            SCOPED_TRACE(file.filename().string() + " " + system.name);
            ++entries;
            const CompileResult compiled = CompileSystem(system);
            ASSERT_FALSE(compiled.error) << compiled.error->message;
            const auto plain = zorvik::testing::ExpandPlainly(system, kPlainLimit, true);
            ASSERT_TRUE(plain.ok);
            DrawContext context;
            const TextMeasure m = MeasureSystem(*compiled.system, context);
            ASSERT_TRUE(m.completed);
            EXPECT_EQ(m.segments.ToString(), plain.segments.get_str());
            EXPECT_EQ(m.moves.ToString(), plain.moves.get_str());
            ASSERT_EQ(m.bounds.has_value(), plain.drew);
            if (plain.drew) {
                EXPECT_EQ(m.bounds->minX.ToString(), plain.minX.get_str());
                EXPECT_EQ(m.bounds->maxY.ToString(), plain.maxY.get_str());
            }
            // Centred on the origin, the logical points are the exact positions scaled.
            const ViewDefinition view{0.0, 0.0, 64.0};
            CRecordingDC recorder;
            MapViewToArea(recorder, view, 256, 256);
            ASSERT_TRUE(DrawSystem(*compiled.system, recorder, view, context).IsCompleted());
            const std::vector<CRecordingDC::Segment> drawn = recorder.Segments();
            ASSERT_EQ(drawn.size(), plain.drawn.size());
            // Colours first: the counts of each say at once which colours went astray.
            std::vector<PenStyle> drawnPens;
            std::vector<PenStyle> plainPens;
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                drawnPens.push_back(drawn[i].pen);
                const auto& p = plain.drawn[i];
                plainPens.push_back(PenStyle{p.red, p.green, p.blue, p.width});
            }
            EXPECT_EQ(CountByColour(drawnPens), CountByColour(plainPens));
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                const auto& p = plain.drawn[i];
                const CRecordingDC::Segment expected{{Logical(p.x0, view), Logical(p.y0, view)},
                                                     {Logical(p.x1, view), Logical(p.y1, view)},
                                                     PenStyle{p.red, p.green, p.blue, p.width}};
                if (drawn[i] != expected) {
                    // The first segment that differs; the other entries are still checked.
                    EXPECT_EQ(drawn[i], expected) << "segment " << i;
                    break;
                }
            }
        }
    }
    if (!std::getenv("ZORVIK_COLLECTIONS_DIR")) {
        // The two collections hold 82 systems between them, none of them bad.
        EXPECT_EQ(entries, 82);
        EXPECT_EQ(badEntries, 0);
    }
}

}  // namespace
