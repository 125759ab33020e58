// Generation as the GUI runs it, with its reading, sorting and generation
// windows shown (Qt's offscreen platform), beside the batch run's silent
// windows: what the windows add to a run over 10,000 records.
#include "app/dialogs/ProgressWindows.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "support/TempDir.h"
#include "templates/Generate.h"
#include "templates/OutputNaming.h"
#include "templates/TemplateStore.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr int RecordCount = 10000;

struct Fixture {
    Fixture()
    {
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
        std::vector<int> order(RecordCount);
        for (int i = 0; i < RecordCount; ++i)
            order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(42));
        TMPEGAudioList list;
        for (int i : order) {
            TMPEGAudioData data;
            data.TagId = "TAG";
            data.Artist = "Artist " + std::to_string(i / 20);
            data.Title = "Song number " + std::to_string(i % 20);
            data.Album = "Album " + std::to_string(i / 200);
            data.Year = "1999";
            data.Duration = static_cast<std::uint16_t>(120 + i % 300);
            data.FileSize = 2000000 + i;
            data.Version = 1;
            data.Layer = 3;
            data.SampleRate = 44100;
            data.BitRate = 128;
            data.FileName = "/music/Artist " + std::to_string(i / 20) + "/song" + std::to_string(i) + ".mp3";
            list.AddRecord(data);
        }
        path = dir.File("collection.m3d");
        if (list.SaveCatalogue(path, CatalogueInfoWithTitle("bench"), TListSaveOptions{}) != 0)
            std::abort();
        tmplt.Name = "Songs";
        tmplt.Extension = ".htm";
        tmplt.SortData = true;
        tmplt.SortDataStyle = "%Artist%%Title%";
        tmplt.GroupData = true;
        tmplt.GroupDataStyle = "%Artist%";
        tmplt.GroupHeaderStyle = "<h2>%GN,L%. %Artist,T%</h2><table>";
        tmplt.BodyStyle = "<tr><td>%N%</td><td>%Title%</td><td>%Album%</td><td>%DF%</td><td>%FN%</td></tr>";
        tmplt.GroupFooterStyle = "</table>";
    }
    TempDir dir;
    std::string path;
    TemplateRecord tmplt;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

// A run over the catalogue: the silent windows of a batch run (0) or the
// GUI's windows (1).
void GenerateWithWindows(benchmark::State& state)
{
    Fixture& f = TheFixture();
    TQtProgressFactory qtWindows(nullptr);
    TProgressFactory& windows = state.range(0) ? static_cast<TProgressFactory&>(qtWindows) : SilentProgress();
    TPlainWindowState window;
    window.Inputs = {{f.path, true}};
    window.InputRow = 0;
    window.Templates = {{&f.tmplt, true}};
    window.TemplateRow = 0;
    window.OutputFile = f.dir.File("songs.htm");
    window.Loader = [&f](TMPEGAudioList& list, TReadProgress&) { return list.LoadCatalogue(f.path) >= 0; };
    TemplateRecord unsorted = f.tmplt;
    unsorted.SortData = false;
    if (state.range(1) == 0)
        window.Templates = {{&unsorted, true}};
    TSpawnProcessStarter processes;
    TGenerateHost host{window, windows, processes, TGenerateOptions{}};
    host.Options.ShowOutputFile = false;
    for (auto _ : state) {
        OutputFileChange(window, 0, false);
        if (RunGenerate(host, TGenerateSender::StartUp).Written.size() != 1)
            state.SkipWithError("the document was not written");
    }
}
BENCHMARK(GenerateWithWindows)->Args({0, 1})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a platform is asked for (QT_QPA_PLATFORM=xcb under an
    // X server paints and sends every picture as a desktop would).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
