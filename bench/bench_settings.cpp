// Reading and writing a large settings file: n templates and n input entries.
#include "app/core/AppSettings.h"
#include "templates/TemplateStore.h"
#include "text/IniFile.h"

#include <benchmark/benchmark.h>

namespace {

// Names differ by index, so no two records share one. Each carries a 300-character header and a
// 208-character body (58 of markup and 150 of filler), so long style values dominate the text.
TTemplateStore MakeTemplates(int n)
{
    TTemplateStore store;
    for (int i = 0; i < n; ++i) {
        auto record = std::make_unique<TemplateRecord>();
        record->Name = "Template " + std::to_string(i);
        record->Extension = ".htm";
        record->HeaderStyle = std::string(300, 'h');
        record->BodyStyle = "<tr><td>%Artist%</td><td>%Title%</td><td>%Album%</td></tr>" + std::string(150, 'b');
        record->FooterStyle = "</table>";
        // The store takes over the record; the local pointer is empty afterwards.
        store.Add(std::move(record));
    }
    return store;
}

std::vector<TInputEntry> MakeInputs(int n)
{
    std::vector<TInputEntry> inputs;
    // The flag alternates, true for even i: n = 100 gives 50 entries of each kind.
    for (int i = 0; i < n; ++i)
        inputs.push_back({"/home/me/Music/Artist " + std::to_string(i) + "/Album/01 - Title.mp3", i % 2 == 0});
    return inputs;
}

// Uses the same writers that BM_WriteSettingsFile times, so the text to parse has the layout they
// produce.
std::string SettingsText(int n)
{
    TBINIFile ini = TBINIFile::FromText("Tracklor.ini", "");
    WriteSettings(ini, TAppSettings{}, MakeInputs(n), true);
    WriteTemplateSections(ini, MakeTemplates(n));
    return ini.Text();
}

// The start-up: parse the file, read the templates and the input list.
void BM_ReadSettingsFile(benchmark::State& state)
{
    const std::string text = SettingsText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TBINIFile ini = TBINIFile::FromText("Tracklor.ini", text);
        // A new store for each pass, so templates do not pile up from one iteration to the next.
        TTemplateStore store;
        ReadTemplateSections(ini, store);
        benchmark::DoNotOptimize(ReadInputList(ini));
        benchmark::DoNotOptimize(store.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadSettingsFile)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The shutdown over a file that holds the previous run's sections.
void BM_WriteSettingsFile(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = SettingsText(n);
    const TTemplateStore store = MakeTemplates(n);
    const std::vector<TInputEntry> inputs = MakeInputs(n);
    for (auto _ : state) {
        // Parsed anew inside the timed loop, so every pass starts from the same old sections; the
        // measured time therefore includes this parse.
        TBINIFile ini = TBINIFile::FromText("Tracklor.ini", text);
        WriteSettings(ini, TAppSettings{}, inputs, true);
        WriteTemplateSections(ini, store);
        // The pass ends with the text in memory; UpdateFile is not called here.
        benchmark::DoNotOptimize(ini.Text());
    }
}
BENCHMARK(BM_WriteSettingsFile)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
