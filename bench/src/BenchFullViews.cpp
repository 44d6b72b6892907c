/*
 * Times the program drawing whole pictures into an 800 by 600 bitmap, beside a brute-force
 * renderer drawing the same Hilbert curve. Each of the program's rows hands a shared loop a
 * function that chooses its picture; the loop repeats one complete draw, with new tables and a
 * time limit, and turns the last draw's statistics and bitmap into counters. The brute-force rows
 * work out a fitted view first, time only their own renderer, and can then compare their pixels
 * with one draw by the program. Registration only stores closures, which run later.
 */
#include "BenchFullViews.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "BenchCounters.h"
#include "BruteForce.h"
#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/Picture.h"
#include "zorvik/engine/PictureFields.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;

constexpr PictureArea kArea{800, 600};
// Choosing and fitting the picture use up part of the same 60 seconds as the draw.
constexpr auto kDrawBound = std::chrono::seconds(60);

RuleDefinition Rule(char32_t predecessor, std::u32string successor,
                    std::optional<double> probability = std::nullopt) {
    RuleDefinition rule;
    rule.predecessor = predecessor;
    rule.successor = std::move(successor);
    rule.probability = probability;
    return rule;
}

SystemDefinition Abop(std::u32string axiom, double angle, std::vector<RuleDefinition> rules) {
    SystemDefinition s;
    s.axiom = std::move(axiom);
    s.angle = angle;
    s.rules = std::move(rules);
    return s;
}

// L and R each become three F and four of L and R, while F has no rule. One step gives 3 F, two
// give 3 + 4 * 3 = 15, and n give 4^n - 1.
SystemDefinition Hilbert() {
    return Abop(U"L", 90, {Rule(U'L', U"+RF-LFL-FR+"), Rule(U'R', U"-LF+RFR+FL-")});
}

// Four edges that each become eight F per step: 4 * 8^n, which is 2^32 at depth 10.
SystemDefinition KochIsland() {
    return Abop(U"F-F-F-F", 90, {Rule(U'F', U"F-F+F+FF-F-F+F")});
}

// Three edges that each become four: 3 * 4^n, about 3.1 million at depth 10. At depth 100 no draw
// could visit them one by one.
SystemDefinition TextSnowflake() {
    return Abop(U"F++F++F", 60, {Rule(U'F', U"F-F++F-F")});
}

// The stochastic plant with three rules, zoomed to 40 steps around its root.
SystemDefinition StochasticPlant() {
    SystemDefinition s = Abop(U"F", 25.7,
                              {Rule(U'F', U"F[+F]F[-F]F", 0.33), Rule(U'F', U"F[+F]F", 0.33),
                               Rule(U'F', U"F[-F]F", 0.34)});
    // With a view set, TextWhole skips the fit and draws in this one.
    s.view = ViewDefinition{0.0, 0.0, 40.0};
    return s;
}

// Cancels the contexts' draws when the bound passes before it is destroyed.
class Deadline {
public:
    explicit Deadline(DrawContext& context) : m_context(context) {
        // Started in the constructor's body, when the mutex, condition variable and flag already
        // exist, because the thread uses them at once.
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate is tested under the mutex before sleeping, so an end signalled early
            // is not lost and a spurious wake-up cancels nothing. The result is false only when
            // the time ran out with m_done still false.
            if (!m_ended.wait_for(lock, kDrawBound, [this] { return m_done; })) {
                m_context.RequestCancel();
            }
        });
    }
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        // The join keeps the thread from using the mutex or the context after they are gone.
        // Without the flag and the notification it would block for the rest of the bound.
        m_thread.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    // Borrowed, so the context must outlive this object.
    DrawContext& m_context;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};

// Everything that is not white counts, so the bitmap must have been filled white before the draw,
// as DrawWhole does.
std::uint64_t InkedPixels(const CRasterBitmap& bitmap) {
    std::uint64_t ink = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            ink += row[x] != CRasterBitmap::kWhite ? 1 : 0;
        }
    }
    return ink;
}

// The picture placed as zorvik-render places it: in its view, or fitted to the area.
std::shared_ptr<const Picture> Placed(const std::shared_ptr<const Picture>& picture, bool fitted,
                                      DrawContext& context) {
    if (!fitted) {
        return picture;
    }
    // The fit runs on the draw's own context, and one that does not complete gives null, which
    // DrawWhole turns into a failure.
    PictureFitResult fit = picture->Fit(kArea, kDefaultFitMargin, context);
    return fit.outcome.IsCompleted() ? fit.fitted : nullptr;
}

// One whole draw: chosen, placed and drawn with fresh tables (a new cache and context).
DrawOutcome DrawWhole(
    const std::function<std::shared_ptr<const Picture>(std::shared_ptr<PictureCache>)>& choose,
    bool fitted, CRasterBitmap& bitmap, DrawStatistics& statistics) {
    DrawContext context;
    // Declared after the context so that it is destroyed first, and its thread is joined while the
    // context still exists.
    const Deadline deadline(context);
    const std::shared_ptr<const Picture> picture =
        Placed(choose(std::make_shared<PictureCache>()), fitted, context);
    if (!picture) {
        return DrawOutcome::Failure("the picture could not be fitted");
    }
    // The caller reuses the bitmap. Ink from an earlier draw would be counted again and could make
    // pieces look already covered.
    bitmap.Fill(CRasterBitmap::kWhite);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    picture->Map(dc, kArea);
    const DrawOutcome drawn = picture->Draw(dc, kArea, context);
    statistics = context.Statistics();
    return drawn;
}

void SetCounters(benchmark::State& state, const DrawStatistics& s, const CRasterBitmap& bitmap) {
    SetDrawCounters(state, s);
    state.counters["ink"] = static_cast<double>(InkedPixels(bitmap));
}

// The bitmap is allocated once, outside the timing, but all of DrawWhole is timed, including the
// start and join of the Deadline's thread.
void RunWhole(
    benchmark::State& state,
    const std::function<std::shared_ptr<const Picture>(std::shared_ptr<PictureCache>)>& choose,
    bool fitted) {
    CRasterBitmap bitmap(kArea.width, kArea.height);
    DrawStatistics statistics;
    for (auto _ : state) {
        const DrawOutcome drawn = DrawWhole(choose, fitted, bitmap, statistics);
        if (!drawn.IsCompleted()) {
            // Returning here leaves the row without counters, so a picture that was not finished
            // never reports its ink.
            state.SkipWithError(drawn.kind == DrawOutcome::Kind::Cancelled
                                    ? "the draw did not end within a minute"
                                    : drawn.message.c_str());
            return;
        }
        benchmark::DoNotOptimize(bitmap.Row(0));
    }
    SetCounters(state, statistics, bitmap);
}

// Compiling happens once before the timing, and the iterations share the result. Choosing the
// picture is timed, with an empty cache each time.
void TextWhole(benchmark::State& state, SystemDefinition system, std::int64_t depth) {
    system.depth = depth;
    const CompileResult compiled = CompileSystem(system);
    if (!compiled.system) {
        state.SkipWithError("the system does not compile");
        return;
    }
    const std::optional<ViewDefinition> view = system.view;
    RunWhole(
        state,
        [&](std::shared_ptr<PictureCache> cache) {
            return ChoosePicture(system, compiled.system, view, std::move(cache)).picture;
        },
        !view.has_value());
}

// The cache goes unused here, as the picture is made from the fields alone.
void FrcFit(benchmark::State& state, std::int32_t depth) {
    PictureFields fields = BuiltInPicture();
    fields.m_depth = depth;
    RunWhole(
        state, [&](std::shared_ptr<PictureCache>) { return FrcPicture(fields); }, true);
}

// The fitted view the program draws the system in.
std::optional<ViewDefinition> FittedView(const SystemDefinition& system) {
    const CompileResult compiled = CompileSystem(system);
    if (!compiled.system) {
        return std::nullopt;
    }
    DrawContext context;
    // The area and the margin are those Placed uses, so that the two renderers' pixels can be
    // compared.
    const TextFit fit =
        FitSystemToArea(*compiled.system, kArea.width, kArea.height, kDefaultFitMargin, context);
    return fit.measured ? std::optional<ViewDefinition>(fit.view) : std::nullopt;
}

// The brute-force renderer in the fitted view; at checkDepth its pixels are compared with the
// program's whole draw.
void BruteForceWhole(benchmark::State& state, SystemDefinition system, std::int64_t depth,
                     bool compare) {
    system.depth = depth;
    const std::optional<ViewDefinition> view = FittedView(system);
    if (!view) {
        state.SkipWithError("the system cannot be fitted");
        return;
    }
    std::optional<BruteForceImage> image;
    for (auto _ : state) {
        image = DrawBruteForce(system, *view, kArea.width, kArea.height);
        if (!image) {
            state.SkipWithError("the brute-force renderer cannot draw this system");
            return;
        }
        benchmark::DoNotOptimize(image->ink.data());
    }
    // The sum equals the number of drawn pixels as long as ink holds only 0 and 1.
    std::uint64_t ink = 0;
    for (std::uint8_t pixel : image->ink) {
        ink += pixel;
    }
    state.counters["sent"] = static_cast<double>(image->segments);
    state.counters["ink"] = static_cast<double>(ink);
    if (!compare) {
        return;
    }
    // The program's picture of the same system, pixel by pixel.
    const CompileResult compiled = CompileSystem(system);
    CRasterBitmap bitmap(kArea.width, kArea.height);
    DrawStatistics statistics;
    // This draw comes after the timed loop and adds nothing to the row's time. It makes its own
    // fit instead of taking the view above, so the comparison covers the fit too.
    const DrawOutcome drawn = DrawWhole(
        [&](std::shared_ptr<PictureCache> cache) {
            return ChoosePicture(system, compiled.system, std::nullopt, std::move(cache)).picture;
        },
        true, bitmap, statistics);
    std::uint64_t differing = 0;
    for (int y = 0; y < kArea.height; ++y) {
        for (int x = 0; x < kArea.width; ++x) {
            const bool ours = bitmap.Pixel(x, y) != CRasterBitmap::kWhite;
            // Rows lie one after another: pixel (5, 2) is at 2 * 800 + 5 = 1605.
            const bool theirs = image->ink[static_cast<std::size_t>(y) * kArea.width + x] != 0;
            differing += ours != theirs ? 1 : 0;
        }
    }
    state.counters["differing"] = static_cast<double>(differing);
    // A draw that was cancelled or failed reports 0 even if no pixel differs.
    state.counters["same_pixels"] = drawn.IsCompleted() && differing == 0 ? 1.0 : 0.0;
}

void Register(const std::string& name, std::function<void(benchmark::State&)> run) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterFullViewBenchmarks() {
    struct TextCase {
        const char* shape;
        SystemDefinition (*system)();
        std::vector<std::int64_t> depths;
    };
    const TextCase cases[] = {{"hilbert", Hilbert, {10, 12}},
                              {"koch-island", KochIsland, {8, 10}},
                              {"snowflake-text", TextSnowflake, {10, 12, 16, 30, 100}}};
    for (const TextCase& c : cases) {
        for (std::int64_t depth : c.depths) {
            const SystemDefinition system = c.system();
            // The system and depth are captured by value, because the loop variables are gone when
            // the benchmark runs.
            Register("text-full/zorvik/" + std::string(c.shape) + "/" + std::to_string(depth),
                     [system, depth](benchmark::State& s) { TextWhole(s, system, depth); });
        }
    }
    for (std::int64_t depth : {4, 12}) {
        Register("text-zoomed/zorvik/plant-1.27/" + std::to_string(depth),
                 [depth](benchmark::State& s) { TextWhole(s, StochasticPlant(), depth); });
    }
    for (std::int64_t depth : {10, 12}) {
        // Only depth 10 pays for the pixel comparison.
        Register(
            "text-full/brute-force/hilbert/" + std::to_string(depth),
            [depth](benchmark::State& s) { BruteForceWhole(s, Hilbert(), depth, depth == 10); });
    }
    for (std::int32_t depth : {9, 15}) {
        Register("frc-fit/zorvik/snowflake/" + std::to_string(depth),
                 [depth](benchmark::State& s) { FrcFit(s, depth); });
    }
}
