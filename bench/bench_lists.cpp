// The audio list's formats and sort at 100,000 records, each beside the plain
// work it cannot avoid, measured in the same run:
//   catalogue load  vs reading the same bytes from the file; version 2.0 vs
//                   the same records in 1.2 (goal: at most 1.5 times the
//                   time; counter size_ratio: the file size, goal at most 2)
//   sort by "%Artist%%Title%"  vs expanding the same keys (plain and compiled)
//   sort by "%Artist%" (4,000 keys, each shared by about 25 records), without
//                   and with a progress callback, where the order of equal
//                   keys needs the quicksort's partitioning
//   M3U write       vs writing the same bytes (and vs that plus one stat per name)
#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/TagFields.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int Records = 100000;
constexpr int DistinctFiles = 1000;

// A folder with DistinctFiles small files and a list of Records records
// naming them, with varied tags; made once for all benchmarks.
struct Fixture {
    fs::path folder;
    std::vector<TMPEGAudioData> data;
    std::string catalogue;    // version 1.2
    std::string catalogue20;  // the same records, with the fields of ordinary tagged files

    Fixture()
    {
        folder = fs::temp_directory_path() / ("tracklore-bench-lists-" + std::to_string(::getpid()));
        fs::create_directories(folder / "music");
        for (int i = 0; i < DistinctFiles; ++i) {
            std::FILE* f = std::fopen((folder / "music" / ("song-" + std::to_string(i) + ".mp3")).c_str(), "wb");
            std::fputs("x", f);
            std::fclose(f);
        }
        std::mt19937 random(42);
        const char* artists[] = {"ABBA", "Beatles", "Cream", "Doors", "Eagles", "Faces", "Genesis", "Heart"};
        for (int i = 0; i < Records; ++i) {
            TMPEGAudioData d;
            d.TagId = "TAG";
            d.Artist = std::string(artists[random() % 8]) + " " + std::to_string(random() % 500);
            d.Title = "Title " + std::to_string(random() % 100000);
            d.Album = "Album";
            d.FileName = (folder / "music" / ("song-" + std::to_string(i % DistinctFiles) + ".mp3")).string();
            d.FileSize = 4000000;
            d.Version = 1;
            d.Layer = 3;
            d.SampleRate = 44100;
            d.BitRate = 128;
            d.FileDate = PackDosDateTime(2001, 2, 3, 4, 5, 6);
            data.push_back(d);
        }
        TMPEGAudioList list;
        for (const auto& d : data)
            list.AddRecord(d);
        catalogue = (folder / "all.m3d").string();
        list.SaveCatalogue(catalogue, CatalogueInfoWithTitle("Bench"), {.CatalogueVersion = CatalogueFormat::Version12});
        // What an export of ordinary ID3v2-tagged files keeps: the fields of
        // the tag's usual frames.
        for (int i = 0; i < list.Count(); ++i) {
            TMPEGAudio& audio = list.Items(i);
            auto fields = std::make_shared<TTagFields>();
            fields->AddOnce("TITLE", audio.Data.Title.View());
            fields->AddOnce("ARTIST", audio.Data.Artist.View());
            fields->AddOnce("ALBUM", audio.Data.Album.View());
            fields->AddOnce("DATE", "2001");
            fields->AddOnce("TRACKNUMBER", std::to_string(i % 20 + 1) + "/20");
            fields->AddOnce("GENRE", "Rock");
            audio.Fields = std::move(fields);
        }
        catalogue20 = (folder / "all20.m3d").string();
        list.SaveCatalogue(catalogue20, CatalogueInfoWithTitle("Bench"), {.CatalogueVersion = CatalogueFormat::Version20});
        RegisterBuiltInMacros();
    }
    ~Fixture() { fs::remove_all(folder); }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

// Reads the file whole into one buffer of its size.
std::string ReadPlain(const std::string& name)
{
    std::string bytes(static_cast<size_t>(fs::file_size(name)), '\0');
    std::FILE* f = std::fopen(name.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

void WritePlain(const std::string& name, const std::string& bytes)
{
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_CatalogueLoad(benchmark::State& state)
{
    Fixture& fixture = Data();
    for (auto _ : state) {
        TMPEGAudioList list;
        benchmark::DoNotOptimize(list.LoadCatalogue(fixture.catalogue));
        state.PauseTiming();
        list.Clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(fixture.catalogue)));
}

void BM_CatalogueLoad20(benchmark::State& state)
{
    Fixture& fixture = Data();
    for (auto _ : state) {
        TMPEGAudioList list;
        benchmark::DoNotOptimize(list.LoadCatalogue(fixture.catalogue20));
        state.PauseTiming();
        list.Clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(fixture.catalogue20)));
    state.counters["size_ratio"] = static_cast<double>(fs::file_size(fixture.catalogue20)) /
                                   static_cast<double>(fs::file_size(fixture.catalogue));
}

void BM_CatalogueReadPlain(benchmark::State& state)
{
    Fixture& fixture = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPlain(fixture.catalogue));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(fixture.catalogue)));
}

const char* const SortStyle = "%Artist%%Title%";

void BM_ExpandSortKeys(benchmark::State& state)
{
    Fixture& fixture = Data();
    TMPEGAudioList list;
    for (const auto& d : fixture.data)
        list.AddRecord(d);
    for (auto _ : state) {
        std::vector<std::string> keys;
        keys.reserve(static_cast<size_t>(list.Count()));
        for (int i = 0; i < list.Count(); ++i)
            keys.push_back(MacroDefinitions.ExpandText(SortStyle, list.Items(i)));
        benchmark::DoNotOptimize(keys.data());
    }
}

// The keys as the sort expands them: the style resolved once.
void BM_ExpandSortKeysCompiled(benchmark::State& state)
{
    Fixture& fixture = Data();
    TMPEGAudioList list;
    for (const auto& d : fixture.data)
        list.AddRecord(d);
    for (auto _ : state) {
        TCompiledStyle style = TCompiledStyle::ForRecord(SortStyle);
        std::string keys;
        for (int i = 0; i < list.Count(); ++i)
            style.AppendText(keys, list.Items(i));
        benchmark::DoNotOptimize(keys.data());
    }
}

// Sorts the records by style, from the read order each time; watched: with a
// progress callback, as a window that shows the sort has it.
void SortBy(benchmark::State& state, const char* style, bool watched)
{
    Fixture& fixture = Data();
    TMPEGAudioList list;
    list.SortMode = 1;
    list.SortStyle = style;
    long calls = 0;
    if (watched)
        list.OnSortProgress = [&calls](int) { ++calls; };
    for (auto _ : state) {
        state.PauseTiming();
        list.Clear();
        for (const auto& d : fixture.data)
            list.AddRecord(d);
        state.ResumeTiming();
        list.Sort();
    }
    benchmark::DoNotOptimize(calls);
}

void BM_SortByArtistTitle(benchmark::State& state) { SortBy(state, SortStyle, false); }
// Many equal keys: the quicksort decides where each of them ends.
void BM_SortByArtistOnly(benchmark::State& state) { SortBy(state, "%Artist%", false); }
void BM_SortByArtistOnlyWithProgress(benchmark::State& state) { SortBy(state, "%Artist%", true); }

std::string M3UBytes(const Fixture& fixture)
{
    std::string bytes;
    for (const auto& d : fixture.data)
        bytes += d.FileName.Str() + "\r\n";
    return bytes;
}

void BM_M3UWrite(benchmark::State& state)
{
    Fixture& fixture = Data();
    TMPEGAudioList list;
    for (const auto& d : fixture.data)
        list.AddRecord(d);
    const std::string file = (fixture.folder / "list.m3u").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.SaveM3U(file, {}));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
}

void BM_M3UWritePlain(benchmark::State& state)
{
    Fixture& fixture = Data();
    const std::string bytes = M3UBytes(fixture);
    const std::string file = (fixture.folder / "plain.m3u").string();
    for (auto _ : state)
        WritePlain(file, bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// The plain write plus asking the file system about each name, which
// resolving a name (does the file still exist?) cannot avoid.
void BM_M3UWritePlainWithStat(benchmark::State& state)
{
    Fixture& fixture = Data();
    const std::string file = (fixture.folder / "plain.m3u").string();
    for (auto _ : state) {
        std::string bytes;
        struct stat info {};
        for (const auto& d : fixture.data) {
            const std::string name = d.FileName.Str();
            benchmark::DoNotOptimize(::stat(name.c_str(), &info));
            bytes += name;
            bytes += "\r\n";
        }
        WritePlain(file, bytes);
    }
}
} // namespace

BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueLoad20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByArtistTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandSortKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandSortKeysCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByArtistOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByArtistOnlyWithProgress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_M3UWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_M3UWritePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_M3UWritePlainWithStat)->Unit(benchmark::kMillisecond);
