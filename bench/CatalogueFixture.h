// The catalogue the generation benchmarks run on: 10,000 records of 500
// artists, and a grouped, sorted template over them.
#pragma once

#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "support/TempDir.h"
#include "templates/Generate.h"
#include "templates/OutputNaming.h"
#include "templates/TemplateStore.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

constexpr int RecordCount = 10000;

// A catalogue of RecordCount records: 500 artists of 20 songs each, in a
// shuffled order so that the sort has work to do.
class CatalogueFixture {
public:
    CatalogueFixture()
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
            data.Genre = static_cast<std::uint8_t>(i % 80);
            data.Duration = static_cast<std::uint16_t>(120 + i % 300);
            data.FileSize = 2000000 + i;
            data.Version = 1;
            data.Layer = 3;
            data.SampleRate = 44100;
            data.BitRate = 128;
            data.FileDate = 0x2A2A0000;
            data.FileName = "/music/Artist " + std::to_string(i / 20) + "/song" + std::to_string(i) + ".mp3";
            list.AddRecord(data);
        }
        path = dir.File("collection.m3d");
        if (list.SaveCatalogue(path, CatalogueInfoWithTitle("bench"), TListSaveOptions{}) != 0)
            throw std::runtime_error("cannot write the catalogue");

        tmplt.Name = "Songs";
        tmplt.Extension = ".htm";
        tmplt.IncludeHeaderAndFooter = true;
        tmplt.HeaderStyle = "<html><body><h1>%FC,L% songs, %AC,L% artists, %DSF,T%</h1>";
        tmplt.SortData = true;
        tmplt.SortDataStyle = "%Artist%%Title%";
        tmplt.GroupData = true;
        tmplt.GroupDataStyle = "%Artist%";
        tmplt.GroupHeaderStyle = "<h2>%GN,L%. %Artist,T% (%GFC,L% songs, %GDF,T%)</h2><table>";
        tmplt.BodyStyle = "<tr><td>%N%</td><td>%Title%</td><td>%Album%</td><td>%DF%</td><td>%BR%</td>"
                          "<td>%LKC%</td><td>%FN%</td></tr>";
        tmplt.GroupFooterStyle = "</table>";
        tmplt.FooterStyle = "</body></html>";
    }

    TempDir dir;
    std::string path;
    TemplateRecord tmplt;
};

inline CatalogueFixture& Fixture()
{
    static CatalogueFixture fixture;
    return fixture;
}

// The main window of a run over the catalogue with the one template
// selected and no viewer; the silent progress windows of a batch run unless
// others are given.
struct GenerationSetup {
    GenerationSetup(CatalogueFixture& f, const TemplateRecord& tmplt, TProgressFactory& windows = SilentProgress())
        : host{window, windows, processes, TGenerateOptions{}}
    {
        window.Inputs = {{f.path, true}};
        window.InputRow = 0;
        window.Templates = {{&tmplt, true}};
        window.TemplateRow = 0;
        window.OutputFile = f.dir.File("songs.htm");
        window.Loader = [&f](TMPEGAudioList& list, TReadProgress&) { return list.LoadCatalogue(f.path) >= 0; };
        host.Options.ShowOutputFile = false;
    }
    // True when the document was written.
    bool Generate()
    {
        OutputFileChange(window, 0, false);
        return RunGenerate(host, TGenerateSender::User).Written.size() == 1;
    }

    TPlainWindowState window;
    TSpawnProcessStarter processes;
    TGenerateHost host;
};

} // namespace bench
