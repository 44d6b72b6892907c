// zorvik-bench: the program's draw against a straightforward reference path, in one run.
//
// Names are mode/implementation/shape/depth. Modes: engine (the interpreter alone, segments
// counted by a device with no clip box), fit (a full draw into an 800 by 600 raster with the
// whole picture in view), view (the default view: built-in start point and scale, 800 by 600),
// export (the BMP export of a 1920 by 1080 area at the default view, into memory). The
// implementation is zorvik or reference. The counter segments_per_s counts the segments of
// the whole picture, also where the draw leaves most of them out.
//
// text-view rows: a text system (the quadratic Koch island) in a view 40 steps wide, by the
// engine and by the plain expander of the test support.
//
// zorvik-bench --memory-probe draws the snowflake at depth 13 at the default view once and
// prints the peak resident size above the size before the draw.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchCounters.h"
#include "BenchFullViews.h"
#include "BenchPictures.h"
#include "BenchTextDeep.h"
#include "BenchTextReading.h"
#include "BenchTextSystems.h"
#include "ReferencePath.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/export/BitmapFile.h"
#include "zorvik/export/OffScreenPicture.h"

namespace {

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;
constexpr int kExportWidth = 1920;
constexpr int kExportHeight = 1080;

void SetRate(benchmark::State& state, Shape shape, int depth) {
    const double segments = static_cast<double>(PictureSegments(shape, depth));
    state.counters["segments"] = segments;
    state.counters["segments_per_s"] =
        benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate);
}

void SetTableSizes(benchmark::State& state, const DrawContext& context) {
    const DrawStatistics& stats = context.Statistics();
    state.counters["headings"] = static_cast<double>(stats.headingsCached);
    state.counters["compiled"] = static_cast<double>(stats.compiledOperations);
}

void EngineZorvik(benchmark::State& state, Shape shape, int depth) {
    CLSystem picture = MakePicture(shape, depth);
    DrawContext context;
    for (auto _ : state) {
        CountingDC dc;
        picture.Draw(dc, context);
        benchmark::DoNotOptimize(dc.segments);
    }
    SetRate(state, shape, depth);
    SetTableSizes(state, context);
}

void EngineReference(benchmark::State& state, Shape shape, int depth) {
    CLSystem picture = MakePicture(shape, depth);
    for (auto _ : state) {
        ReferenceCounter counter;
        RunPlain(picture, counter);
        benchmark::DoNotOptimize(counter.segments);
    }
    SetRate(state, shape, depth);
}

// A repaint as the screen does it: the buffer filled white, the mapping set, the picture drawn.
void RasterZorvik(benchmark::State& state, CLSystem picture, Shape shape, int depth) {
    CRasterBitmap bitmap(kViewWidth, kViewHeight);
    CRasterTarget target(bitmap);
    DrawContext context;
    for (auto _ : state) {
        bitmap.Fill(CRasterBitmap::kWhite);
        CDC dc(&target);
        MapPictureToArea(dc, picture.m_scale, kViewWidth, kViewHeight);
        picture.Draw(dc, context);
        benchmark::DoNotOptimize(bitmap.Row(0));
    }
    SetRate(state, shape, depth);
    SetDrawCounters(state, context.Statistics());
}

// The same repaint with the draw's tables dropped before each one: a first draw.
void RasterZorvikCold(benchmark::State& state, CLSystem picture, Shape shape, int depth) {
    CRasterBitmap bitmap(kViewWidth, kViewHeight);
    CRasterTarget target(bitmap);
    DrawContext context;
    for (auto _ : state) {
        context.ForgetTables();
        bitmap.Fill(CRasterBitmap::kWhite);
        CDC dc(&target);
        MapPictureToArea(dc, picture.m_scale, kViewWidth, kViewHeight);
        picture.Draw(dc, context);
        benchmark::DoNotOptimize(bitmap.Row(0));
    }
    SetRate(state, shape, depth);
    SetDrawCounters(state, context.Statistics());
}

void RasterReference(benchmark::State& state, CLSystem picture, Shape shape, int depth) {
    QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        ReferencePainter sink(painter, kViewWidth, kViewHeight, picture.m_scale);
        RunPlain(picture, sink);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    SetRate(state, shape, depth);
}

void ExportZorvik(benchmark::State& state, Shape shape, int depth) {
    CLSystem picture = MakePicture(shape, depth);
    std::vector<std::uint8_t> file;
    for (auto _ : state) {
        file.clear();
        CRasterBitmap bitmap = RenderPictureBitmap(picture, kExportWidth, kExportHeight, 24);
        WriteBitmapData(bitmap, [&file](const void* data, std::size_t size) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            file.insert(file.end(), bytes, bytes + size);
            return true;
        });
        benchmark::DoNotOptimize(file.data());
    }
    SetRate(state, shape, depth);
    state.counters["bytes"] = static_cast<double>(file.size());
}

void ExportReference(benchmark::State& state, Shape shape, int depth) {
    CLSystem picture = MakePicture(shape, depth);
    QByteArray file;
    for (auto _ : state) {
        file.clear();
        QImage image(kExportWidth, kExportHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ReferencePainter sink(painter, kExportWidth, kExportHeight, picture.m_scale);
            RunPlain(picture, sink);
        }
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        benchmark::DoNotOptimize(file.data());
    }
    SetRate(state, shape, depth);
}

struct Case {
    Shape shape;
    std::vector<int> depths;
};

std::string Name(const char* mode, const char* impl, Shape shape, int depth) {
    return std::string(mode) + "/" + impl + "/" + ShapeName(shape) + "/" + std::to_string(depth);
}

// Each shape at the depths a reference can draw, every surface against its reference.
void RegisterCases() {
    const std::vector<Case> cases = {{Shape::Snowflake, {6, 8, 10}},
                                     {Shape::Plant, {6, 7, 8, 9}},
                                     {Shape::Dragon, {12, 13, 14, 15, 16}}};
    for (const Case& c : cases) {
        for (int depth : c.depths) {
            const Shape shape = c.shape;
            benchmark::RegisterBenchmark(Name("engine", "zorvik", shape, depth).c_str(),
                                         EngineZorvik, shape, depth)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("engine", "reference", shape, depth).c_str(),
                                         EngineReference, shape, depth)
                ->Unit(benchmark::kMillisecond);
            CLSystem fitted = FitPicture(shape, depth, kViewWidth, kViewHeight);
            benchmark::RegisterBenchmark(Name("fit", "zorvik", shape, depth).c_str(), RasterZorvik,
                                         fitted, shape, depth)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("fit", "reference", shape, depth).c_str(),
                                         RasterReference, fitted, shape, depth)
                ->Unit(benchmark::kMillisecond);
            CLSystem view = MakePicture(shape, depth);
            benchmark::RegisterBenchmark(Name("view", "zorvik", shape, depth).c_str(), RasterZorvik,
                                         view, shape, depth)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("view-cold", "zorvik", shape, depth).c_str(),
                                         RasterZorvikCold, view, shape, depth)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("view", "reference", shape, depth).c_str(),
                                         RasterReference, view, shape, depth)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("export", "zorvik", shape, depth).c_str(),
                                         ExportZorvik, shape, depth)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("export", "reference", shape, depth).c_str(),
                                         ExportReference, shape, depth)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

void RegisterDeepAndWide() {
    // Deeper than any reference can go in a benchmark: the default view only.
    for (int depth : {12, 13}) {
        benchmark::RegisterBenchmark(Name("view", "zorvik", Shape::Snowflake, depth).c_str(),
                                     RasterZorvik, MakePicture(Shape::Snowflake, depth),
                                     Shape::Snowflake, depth)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Name("view-cold", "zorvik", Shape::Snowflake, depth).c_str(),
                                     RasterZorvikCold, MakePicture(Shape::Snowflake, depth),
                                     Shape::Snowflake, depth)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(Name("view", "zorvik", Shape::Dragon, 18).c_str(), RasterZorvik,
                                 MakePicture(Shape::Dragon, 18), Shape::Dragon, 18)
        ->Unit(benchmark::kMillisecond);

    // The whole snowflake fitted into 800x600: the sub-pixel collapse keeps the cost near the
    // steps that cross a pixel border. The reference draws every segment.
    for (int depth : {9, 11, 13}) {
        CLSystem fitted = FitPicture(Shape::Snowflake, depth, kViewWidth, kViewHeight);
        benchmark::RegisterBenchmark(Name("full", "zorvik", Shape::Snowflake, depth).c_str(),
                                     RasterZorvik, fitted, Shape::Snowflake, depth)
            ->Unit(benchmark::kMillisecond);
        auto* reference =
            benchmark::RegisterBenchmark(Name("full", "reference", Shape::Snowflake, depth).c_str(),
                                         RasterReference, fitted, Shape::Snowflake, depth)
                ->Unit(benchmark::kMillisecond);
        if (depth >= 13) {
            reference->Iterations(1);  // 200 million segments: seconds per run
        }
    }
    // The default view far deeper: the picture leaves the 32-bit square from depth 14 on, and
    // at depth 100 its points have 199 bits. The reference can only draw depth 10 (its ratio is
    // taken against that).
    for (int depth : {10, 20, 24, 40, 100}) {
        benchmark::RegisterBenchmark(Name("deep", "zorvik", Shape::Snowflake, depth).c_str(),
                                     RasterZorvikCold, MakePicture(Shape::Snowflake, depth),
                                     Shape::Snowflake, depth)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(Name("deep", "reference", Shape::Snowflake, 10).c_str(),
                                 RasterReference, MakePicture(Shape::Snowflake, 10),
                                 Shape::Snowflake, 10)
        ->Unit(benchmark::kMillisecond);
    // A picture across the 32-bit range, drawn exactly: one Koch curve of 67 million segments
    // from x = 10^9 to beyond 2^31, at the largest scale; the window shows its first part.
    CLSystem wide = MakePicture(Shape::Snowflake, 13);
    wide.SetAtom("F");
    wide.m_x0 = 1000000000;
    wide.m_y0 = 0;
    wide.m_scale = 2147483647;
    benchmark::RegisterBenchmark("wide/zorvik/koch/13", RasterZorvikCold, wide, Shape::Snowflake,
                                 13)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("wide/reference/koch/13", RasterReference, wide, Shape::Snowflake,
                                 13)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    // A picture that leaves the square and comes back: the whole snowflake from x = 10^9, whose
    // first edge goes beyond 2^31 and whose other two come back into view.
    CLSystem outAndBack = MakePicture(Shape::Snowflake, 13);
    outAndBack.m_x0 = 1000000000;
    outAndBack.m_y0 = 0;
    outAndBack.m_scale = 2147483647;
    benchmark::RegisterBenchmark("wide/zorvik/snowflake-out-and-back/13", RasterZorvikCold,
                                 outAndBack, Shape::Snowflake, 13)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("wide/reference/snowflake-out-and-back/13", RasterReference,
                                 outAndBack, Shape::Snowflake, 13)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

void RegisterAll() {
    RegisterCases();
    RegisterDeepAndWide();
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int MemoryProbe() {
    CLSystem picture = MakePicture(Shape::Snowflake, 13);
    CRasterBitmap bitmap(kViewWidth, kViewHeight);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    MapPictureToArea(dc, picture.m_scale, kViewWidth, kViewHeight);
    const long idle = PeakResidentKiB();
    const auto started = std::chrono::steady_clock::now();
    DrawContext context;
    picture.Draw(dc, context);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    const long peak = PeakResidentKiB();
    const DrawStatistics& stats = context.Statistics();
    std::printf(
        "{\"idle_kib\": %ld, \"peak_kib\": %ld, \"above_idle_kib\": %ld, \"draw_ms\": %.3f, "
        "\"visited\": %llu, \"sent\": %llu, \"memo\": %llu}\n",
        idle, peak, peak - idle, ms, static_cast<unsigned long long>(stats.symbolsVisited),
        static_cast<unsigned long long>(stats.segmentsSent),
        static_cast<unsigned long long>(stats.effectsMemoised));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--memory-probe") == 0) {
            return MemoryProbe();
        }
    }
    RegisterAll();
    RegisterTextSystemBenchmarks();
    RegisterTextReadingBenchmarks();
    RegisterFullViewBenchmarks();
    RegisterTextDeepBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
