// Generating one document of 10,000 records from a data catalogue with a
// grouped, sorted template, side by side with reading that catalogue alone.
// The goal: generation adds at most the time of the reading again.
#include "CatalogueFixture.h"
#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/ListMacros.h"
#include "templates/DocumentFile.h"
#include "text/IniFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

namespace {

using bench::CatalogueFixture;
using bench::Fixture;
using bench::GenerationSetup;
using bench::RecordCount;

void ReadCatalogueAlone(benchmark::State& state)
{
    CatalogueFixture& f = Fixture();
    for (auto _ : state) {
        TMPEGAudioList list;
        const int result = list.LoadCatalogue(f.path);
        if (result < 0 || list.Count() != RecordCount)
            state.SkipWithError("the catalogue did not read");
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * RecordCount);
}
BENCHMARK(ReadCatalogueAlone)->Unit(benchmark::kMillisecond);

// The parts of a run, to see where its time goes: the sort by the
// template's style, and the styles of 10,000 records expanded into lines.
void PartSortByStyle(benchmark::State& state)
{
    CatalogueFixture& f = Fixture();
    TMPEGAudioList list;
    list.SortMode = 1;
    list.SortStyle = f.tmplt.SortDataStyle;
    for (auto _ : state) {
        // The records of the last round are freed outside the timing.
        state.PauseTiming();
        list.Clear();
        list.LoadCatalogue(f.path);
        state.ResumeTiming();
        list.Sort();
    }
}
BENCHMARK(PartSortByStyle)->Unit(benchmark::kMillisecond);

// Freeing the records after a sort, when list order and memory order differ.
void PartFreeSortedRecords(benchmark::State& state)
{
    CatalogueFixture& f = Fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<TMPEGAudioList>();
        list->LoadCatalogue(f.path);
        list->SortMode = 1;
        list->SortStyle = "%Title%%Artist%";
        list->Sort();
        state.ResumeTiming();
        list.reset();
    }
}
BENCHMARK(PartFreeSortedRecords)->Unit(benchmark::kMillisecond);

// As the run does it: each style resolved once, then expanded per record
// into a document buffer that is handed on a block at a time.
void PartExpandCompiledStyles(benchmark::State& state)
{
    CatalogueFixture& f = Fixture();
    TMPEGAudioList list;
    list.LoadCatalogue(f.path);
    std::string text;
    text.reserve(1 << 17);
    for (auto _ : state) {
        TCompiledStyle group = TCompiledStyle::ForRecord(f.tmplt.GroupDataStyle);
        TCompiledStyle body = TCompiledStyle::ForRun(f.tmplt.BodyStyle);
        TListMacroContext context;
        std::string key;
        for (int i = 0; i < list.Count(); ++i) {
            context.CurrentFile = &list.Items(i);
            ++context.FileNo;
            key.clear();
            group.AppendText(key, list.Items(i));
            benchmark::DoNotOptimize(key.data());
            body.AppendRunText(text, context);
            text.append("\r\n");
            if (text.size() >= (1 << 16)) {
                benchmark::DoNotOptimize(text.data());
                text.clear();
            }
        }
    }
}
BENCHMARK(PartExpandCompiledStyles)->Unit(benchmark::kMillisecond);

// Writing a document of the size the run makes (10,000 lines, about 2 MB)
// and putting it in place of the previous one, as the run does.
void PartWriteDocument(benchmark::State& state)
{
    CatalogueFixture& f = Fixture();
    const std::string path = f.dir.File("written.htm");
    const std::string line(200, 'x');
    for (auto _ : state) {
        TDocumentWriter writer(path);
        for (int i = 0; i < RecordCount; ++i)
            writer.AddLine(line);
        if (!writer.Commit())
            state.SkipWithError("the document was not written");
    }
    state.SetBytesProcessed(state.iterations() * RecordCount * static_cast<std::int64_t>(line.size() + 2));
}
BENCHMARK(PartWriteDocument)->Unit(benchmark::kMillisecond);

// The same styles through the plain expansions, which resolve every item
// anew for every record.
void PartExpandStyles(benchmark::State& state)
{
    CatalogueFixture& f = Fixture();
    TMPEGAudioList list;
    list.LoadCatalogue(f.path);
    for (auto _ : state) {
        TListMacroContext context;
        std::vector<std::string> lines;
        lines.reserve(RecordCount);
        for (int i = 0; i < list.Count(); ++i) {
            context.CurrentFile = &list.Items(i);
            ++context.FileNo;
            benchmark::DoNotOptimize(MacroDefinitions.ExpandText(f.tmplt.GroupDataStyle, list.Items(i)));
            AppendRunText(lines.emplace_back(), f.tmplt.BodyStyle, context);
        }
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(PartExpandStyles)->Unit(benchmark::kMillisecond);

void GenerateFromCatalogue(benchmark::State& state)
{
    GenerationSetup run(Fixture(), Fixture().tmplt);
    for (auto _ : state) {
        if (!run.Generate())
            state.SkipWithError("the document was not written");
    }
    state.SetItemsProcessed(state.iterations() * RecordCount);
}
BENCHMARK(GenerateFromCatalogue)->Unit(benchmark::kMillisecond);

// The goal as one figure: each iteration reads the catalogue alone and then
// generates from it, so that both meet the same state of the machine; the
// counters give the mean of each and the ratio of the sums, in processor
// time of this thread and in wall time.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A template of the bundled example settings, by name; null when missing.
const TemplateRecord* BundledTemplate(std::string_view name)
{
    static const TTemplateStore store = [] {
        const std::filesystem::path examples = std::filesystem::path(__FILE__).parent_path().parent_path() / "examples";
        std::ifstream in(examples / "Tracklor.ini", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The demo's own folder stands in for its placeholder.
        for (std::size_t at = text.find("@DEMO@"); at != std::string::npos; at = text.find("@DEMO@", at))
            text.replace(at, 6, examples.string());
        TTemplateStore templates;
        ReadTemplateSections(TBINIFile::FromText("Tracklor.ini", text), templates);
        return templates;
    }();
    for (int i = 0; i < store.Count(); ++i) {
        if (store[i].Name == name)
            return &store[i];
    }
    return nullptr;
}

void GenerationBesideReading(benchmark::State& state, const char* bundledTemplate)
{
    CatalogueFixture& f = Fixture();
    const TemplateRecord* tmplt = &f.tmplt;
    if (bundledTemplate) {
        tmplt = BundledTemplate(bundledTemplate);
        if (!tmplt) {
            state.SkipWithError("the bundled template is missing");
            return;
        }
    }
    GenerationSetup run(f, *tmplt);
    double readCpu = 0, readWall = 0, generateCpu = 0, generateWall = 0;
    for (auto _ : state) {
        const double cpu0 = ThreadCpuSeconds();
        const double wall0 = WallSeconds();
        {
            TMPEGAudioList list;
            if (list.LoadCatalogue(f.path) < 0 || list.Count() != RecordCount)
                state.SkipWithError("the catalogue did not read");
        }
        const double cpu1 = ThreadCpuSeconds();
        const double wall1 = WallSeconds();
        if (!run.Generate())
            state.SkipWithError("the document was not written");
        readCpu += cpu1 - cpu0;
        readWall += wall1 - wall0;
        generateCpu += ThreadCpuSeconds() - cpu1;
        generateWall += WallSeconds() - wall1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_cpu_ms"] = readCpu / n * 1e3;
    state.counters["generate_cpu_ms"] = generateCpu / n * 1e3;
    state.counters["cpu_ratio"] = generateCpu / readCpu;
    state.counters["read_wall_ms"] = readWall / n * 1e3;
    state.counters["generate_wall_ms"] = generateWall / n * 1e3;
    state.counters["wall_ratio"] = generateWall / readWall;
}
BENCHMARK_CAPTURE(GenerationBesideReading, BenchTemplate, nullptr)->Unit(benchmark::kMillisecond);
// The same with the bundled templates: what a user starts from.
BENCHMARK_CAPTURE(GenerationBesideReading, BundledHtml, "HTML song list")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerationBesideReading, BundledCsv, "CSV for spreadsheets")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerationBesideReading, BundledM3u, "Playlist with titles (M3U)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerationBesideReading, BundledByYear, "Songs by year and album")->Unit(benchmark::kMillisecond);

} // namespace
