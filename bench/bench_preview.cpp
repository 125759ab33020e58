// The template editor's preview: one update over 1,000 catalogue records by a
// template with all five styles, sorted and grouped. An update happens after
// every pause in typing, so it must stay well under 50 ms.
#include "PreviewFixture.h"
#include "app/core/TemplatePreview.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <benchmark/benchmark.h>

namespace {

// What the pane does after a pause in typing: the document over the
// records in their read order, as text for the pane.
void PreviewUpdate(benchmark::State& state)
{
    if (MacroDefinitions.FindMacro("Artist") < 0)
        RegisterBuiltInMacros();
    TPreviewRecords records;
    for (int i = 0; i < bench::Records; ++i)
        records.AddRecord(bench::CatalogueRecord(i));
    const TemplateRecord tmplt = bench::FiveStyles();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const TPreviewDocument document = RenderPreview(tmplt, records, "songs.htm", "");
        bytes = document.Text.size();
        benchmark::DoNotOptimize(document.Text.data());
    }
    state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(PreviewUpdate)->Unit(benchmark::kMillisecond);

} // namespace
