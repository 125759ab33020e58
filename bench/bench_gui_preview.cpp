// The template editor's preview pane as the user sees it update: the
// document over 1,000 catalogue records by a template with all five styles,
// sorted and grouped, rendered and put into the pane, as source (0) or as a
// page (1). The pane updates after every pause in typing.
#include "PreviewFixture.h"
#include "app/dialogs/TemplatePreview.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QThread>

#include <benchmark/benchmark.h>

#include <string>

namespace {

void PaneUpdate(benchmark::State& state)
{
    if (MacroDefinitions.FindMacro("Artist") < 0)
        RegisterBuiltInMacros();
    TempDir dir;
    TMPEGAudioList list;
    for (int i = 0; i < bench::Records; ++i)
        list.AddRecord(bench::CatalogueRecord(i));
    const std::string catalogue = dir.File("songs.m3d");
    if (list.SaveCatalogue(catalogue, TCatalogueInfo{}, TListSaveOptions{}) != 0) {
        state.SkipWithError("cannot write the catalogue");
        return;
    }
    auto source = std::make_shared<TPreviewSource>(TPreviewInputs{{{catalogue, true}}, "songs.htm"}, TReadOptions{}, "");
    const TemplateRecord tmplt = bench::FiveStyles();
    TTemplatePreview pane(source, [&tmplt] { return tmplt; }, nullptr);
    pane.resize(700, 400);
    pane.show();
    source->Start();
    while (source->Reading()) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    pane.RenderNow();
    if (pane.Document().Notice.find("1000 records") != 0) {
        state.SkipWithError("the catalogue was not read");
        return;
    }
    auto* asPage = pane.findChild<QCheckBox*>("cbRenderHtml");
    if (asPage->isChecked() != (state.range(0) != 0))
        asPage->click();
    for (auto _ : state) {
        pane.RenderNow();
        QApplication::processEvents();  // the pane's repaint
    }
}
BENCHMARK(PaneUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
