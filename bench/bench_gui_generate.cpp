// Generation as the GUI runs it, with its reading, sorting and generation
// windows shown (Qt's offscreen platform), beside the batch run's silent
// windows: what the windows add to a run over 10,000 records.
#include "CatalogueFixture.h"
#include "app/QtPlatform.h"
#include "app/dialogs/ProgressWindows.h"
#include "sonotool/Messages.h"
#include "support/MpegFixture.h"

#include <fstream>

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

// 2,000 tagged files behind 16 KB ID3v2 blocks, read through one M3U input
// entry and listed by a one-line template: with the batch run's silent
// windows (0) or with the window's reading window and paced event handling
// (1). The window's run should take little more than the silent one.
struct FileCollection {
    FileCollection()
    {
        std::ofstream list(dir.File("all.m3u"));
        for (int i = 0; i < 2000; ++i) {
            MpegFileSpec spec;
            spec.Id3v2 = Id3v2Spec{.PictureBytes = 16000, .FalseSyncs = false};
            spec.FrameCount = 100;
            spec.Tag = Id3v1Spec{.Title = "Song " + std::to_string(i), .Artist = "Artist " + std::to_string(i / 20)};
            const std::string name = dir.File("song" + std::to_string(i) + ".mp3");
            WriteMpegFile(name, spec);
            list << name << "\n";
        }
        playlist = dir.File("all.m3u");
        tmplt.Name = "Songs";
        tmplt.Extension = ".txt";
        tmplt.BodyStyle = "%N,L% %Artist,T% - %Title,T% (%DF,T%)%NL%";
    }
    TempDir dir;
    std::string playlist;
    TemplateRecord tmplt;
};

void ReadFilesWithWindows(benchmark::State& state)
{
    bench::Fixture();  // registers the built-in items
    static FileCollection files;
    TQtProgressFactory qtWindows(nullptr);
    const bool windows = state.range(0) != 0;
    TProgressFactory& progress = windows ? static_cast<TProgressFactory&>(qtWindows) : SilentProgress();
    if (windows)
        SetProcessMessagesHook(&KeepWindowsAlive);
    TPlainWindowState window;
    TSpawnProcessStarter processes;
    TGenerateHost host{window, progress, processes, TGenerateOptions{}};
    window.Inputs = {{files.playlist, true}};
    window.InputRow = 0;
    window.Templates = {{&files.tmplt, true}};
    window.TemplateRow = 0;
    window.OutputFile = files.dir.File("songs.txt");
    window.Loader = [&](TMPEGAudioList& list, TReadProgress&) { return list.LoadM3U(files.playlist) >= 0; };
    host.Options.ShowOutputFile = false;
    for (auto _ : state) {
        OutputFileChange(window, 0, false);
        if (RunGenerate(host, TGenerateSender::User).Written.size() != 1)
            state.SkipWithError("the document was not written");
    }
    SetProcessMessagesHook(nullptr);
}
BENCHMARK(ReadFilesWithWindows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
