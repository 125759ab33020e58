// The template editor's preview: one update over 1,000 catalogue records by a
// template with all five styles, sorted and grouped. An update happens after
// every pause in typing, so it must stay well under 50 ms.
#include "app/core/TemplatePreview.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "templates/DocumentRender.h"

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
    data.Genre = static_cast<std::uint8_t>(i % 80);
    data.Track = static_cast<std::uint8_t>(i % 20 + 1);
    data.Duration = static_cast<std::uint16_t>(120 + i * 37 % 3700);
    data.FileSize = 2000000 + i;
    data.Version = 1;
    data.Layer = 3;
    data.SampleRate = 44100;
    data.BitRate = 192;
    data.FileDate = 0x2A2A0000;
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

// What the pane does after a pause in typing: the document over the
// records in their read order, as text for the pane.
void PreviewUpdate(benchmark::State& state)
{
    if (MacroDefinitions.FindMacro("Artist") < 0)
        RegisterBuiltInMacros();
    TPreviewRecords records;
    for (int i = 0; i < Records; ++i)
        records.AddRecord(CatalogueRecord(i));
    const TemplateRecord tmplt = FiveStyles();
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
