// The main window's input list with many entries: adding files at once, as a
// drop or the folder dialog does (each name is checked against the list and
// added with its icon); the selection commands; a start that restores a
// remembered list.
#include "app/Main.h"
#include "app/core/AppSettings.h"
#include "support/TempDir.h"

#include <QListWidget>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

namespace {

QListWidget* InputList(TForm1& window) { return window.findChild<QListWidget*>("flbFileList"); }

// Real files, so that each entry gets the icon of an existing file.
const TempDir& Files()
{
    static const TempDir dir;
    static const bool made = [] {
        for (int i = 0; i < 16000; ++i)
            std::ofstream(dir.File("song" + std::to_string(i) + ".mp3")) << "x";
        return true;
    }();
    (void)made;
    return dir;
}

void AddFilesToInputList(benchmark::State& state)
{
    const TempDir& dir = Files();
    const int count = static_cast<int>(state.range(0));
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromStdString(dir.File("song" + std::to_string(i) + ".mp3"));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TForm1>();
        state.ResumeTiming();
        window->DropFiles(names);
        if (InputList(*window)->count() != count)
            state.SkipWithError("not every file was added");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AddFilesToInputList)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Entries of files that need not exist: no icons to look up.
void AddEntries(TForm1& window, int count)
{
    for (int i = 0; i < count; ++i)
        window.AddInputEntry(QString("/music/song%1.mp3").arg(i));
}

// Invert on a list of that size with one entry selected, and back.
void InvertSelection(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TForm1 window;
    AddEntries(window, count);
    InputList(window)->item(count / 2)->setSelected(true);
    for (auto _ : state)
        window.btnILInvertSelectionClick();
}
BENCHMARK(InvertSelection)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Select All and Remove Selection on a list of that size.
void SelectAllAndNone(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TForm1 window;
    AddEntries(window, count);
    for (auto _ : state) {
        window.btnILSelectAllClick();
        window.btnILRemoveSelectionClick();
    }
}
BENCHMARK(SelectAllAndNone)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// A start with a long remembered input list, every entry selected.
constexpr int RememberedInputs = 1001;

void StartWithRememberedInputs(benchmark::State& state)
{
    const TempDir dir;
    const std::string ini = dir.File("Tracklor.ini");
    const std::string folder = dir.Path().string() + "/";
    {
        TForm1 window;
        window.FormCreate(ini, folder);
        AddEntries(window, RememberedInputs);
        window.btnILSelectAllClick();
        window.FormClose();
    }
    qsizetype selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TForm1>();
        state.ResumeTiming();
        window->FormCreate(ini, folder);
        state.PauseTiming();
        selected = InputList(*window)->selectedItems().size();
        window.reset();
        state.ResumeTiming();
    }
    if (selected != RememberedInputs)
        state.SkipWithError("the selection did not come back");
}
BENCHMARK(StartWithRememberedInputs)->Unit(benchmark::kMillisecond);

} // namespace
