// Generation as the GUI runs it, with its reading, sorting and generation
// windows shown (Qt's offscreen platform), beside the batch run's silent
// windows: what the windows add to a run over 10,000 records.
#include "CatalogueFixture.h"
#include "app/dialogs/ProgressWindows.h"

#include <benchmark/benchmark.h>

namespace {

// A run over the catalogue with the silent windows of a batch run or the
// GUI's windows (first argument 0 or 1), by the sorted template or the same
// without its sort (second argument 1 or 0).
void GenerateWithWindows(benchmark::State& state)
{
    bench::CatalogueFixture& f = bench::Fixture();
    TQtProgressFactory qtWindows(nullptr);
    TProgressFactory& windows = state.range(0) ? static_cast<TProgressFactory&>(qtWindows) : SilentProgress();
    TemplateRecord tmplt = f.tmplt;
    tmplt.SortData = state.range(1) != 0;
    bench::GenerationSetup run(f, tmplt, windows);
    for (auto _ : state) {
        if (!run.Generate())
            state.SkipWithError("the document was not written");
    }
}
BENCHMARK(GenerateWithWindows)->Args({0, 1})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

} // namespace
