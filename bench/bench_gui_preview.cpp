// The template editor's preview pane as the user sees it update: the
// document over 1,000 catalogue records by a template with all five styles,
// sorted and grouped, rendered and put into the pane, as source (0) or as a
// page (1). The pane updates after every pause in typing.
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

constexpr int Records = 1000;

TMPEGAudioData CatalogueRecord(int i)
{
    TMPEGAudioData data;
    data.TagId = "TAG";
    data.Artist = "Artist " + std::to_string(i * 7 % 50);
    data.Title = "Song number " + std::to_string(i);
    data.Album = "Album " + std::to_string(i % 90);
    data.Year = "1999";
    data.Track = static_cast<std::uint8_t>(i % 20 + 1);
    data.Duration = static_cast<std::uint16_t>(120 + i * 37 % 3700);
    data.FileSize = 2000000 + i;
    data.Version = 1;
    data.Layer = 3;
    data.SampleRate = 44100;
    data.BitRate = 192;
    data.FileName = "/music/Artist " + std::to_string(i * 7 % 50) + "/song" + std::to_string(i) + ".mp3";
    return data;
}

TemplateRecord FiveStyles()
{
    TemplateRecord t;
    t.Name = "Songs";
    t.Extension = ".htm";
    t.ValueEscaping = EscapeHtml;
    t.IncludeHeaderAndFooter = true;
    t.HeaderStyle = "<html><body><h1>%FC|song|songs%, %AC,L% artists, %DSF,T%</h1><table>";
    t.SortData = true;
    t.SortDataStyle = "%Artist%%Album%%Track,R,3,0%";
    t.GroupData = true;
    t.GroupDataStyle = "%Artist%";
    t.GroupHeaderStyle = "<tr><th colspan=\"5\">%GN,L%. %Artist% (%GFC|song|songs%, %GDF%)</th></tr>";
    t.BodyStyle = "<tr><td>%N%</td><td>%Title%</td><td>%Album%</td><td>%DurationForm%</td>"
                  "<td>%BR% kbit/s</td></tr>";
    t.GroupFooterStyle = "<tr><td colspan=\"5\">%GLM% MB</td></tr>";
    t.FooterStyle = "</table><p>%LMS% MB in all</p></body></html>";
    return t;
}

void PaneUpdate(benchmark::State& state)
{
    if (MacroDefinitions.FindMacro("Artist") < 0)
        RegisterBuiltInMacros();
    TempDir dir;
    TMPEGAudioList list;
    for (int i = 0; i < Records; ++i)
        list.AddRecord(CatalogueRecord(i));
    const std::string catalogue = dir.File("songs.m3d");
    if (list.SaveCatalogue(catalogue, TCatalogueInfo{}, TListSaveOptions{}) != 0) {
        state.SkipWithError("cannot write the catalogue");
        return;
    }
    auto source = std::make_shared<TPreviewSource>(TPreviewInputs{{{catalogue, true}}, "songs.htm"}, TReadOptions{}, "");
    const TemplateRecord tmplt = FiveStyles();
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
