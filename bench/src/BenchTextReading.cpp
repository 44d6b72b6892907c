/*
 * Times the two text readers on generated documents of many small systems. The text is built
 * before the timed loop, and each pass must return every system without an error or the row is
 * abandoned.
 */
#include "BenchTextReading.h"

#include <benchmark/benchmark.h>

#include <string>

#include "zorvik/document/LsysDocument.h"

namespace {

// The header line comes once, then five lines per system, named S0, S1 and so on.
std::string LsysOfSystems(int count) {
    std::string text = "lsys 1\n";
    for (int i = 0; i < count; ++i) {
        text += "name: S" + std::to_string(i) + "\naxiom: F\nangle: 90\ndepth: 3\nF -> F+F-F\n";
    }
    return text;
}

std::string CollectionOfEntries(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "E" + std::to_string(i) + " {\n  Angle 6\n  Axiom F\n  F=F+F--F+F\n}\n";
    }
    return text;
}

void ReadText(benchmark::State& state, bool collection, int count) {
    const std::string text = collection ? CollectionOfEntries(count) : LsysOfSystems(count);
    for (auto _ : state) {
        const zorvik::document::LsysReadResult result =
            collection ? zorvik::document::ReadLCollectionText(text, "many.l")
                       : zorvik::document::ReadLsysText(text, "many.lsys");
        if (result.error || result.systems.size() != static_cast<std::size_t>(count)) {
            state.SkipWithError("the document did not read");
            return;
        }
        benchmark::DoNotOptimize(result.systems.data());
    }
    // The rate is systems times iterations over time, and kInvert turns it into seconds per
    // system: 10000 systems read 100 times in 2 s give 2 microseconds.
    state.counters["per-system"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

void RegisterTextReadingBenchmarks() {
    for (const bool collection : {false, true}) {
        // If reading is linear, per-system stays about equal at both sizes.
        for (const int count : {10000, 40000}) {
            const std::string name =
                std::string("read/") + (collection ? "l" : "lsys") + "/" + std::to_string(count);
            benchmark::RegisterBenchmark(name.c_str(), ReadText, collection, count)
                ->Unit(benchmark::kMillisecond);
        }
    }
}
